// Compaction and backups as the administrator's window runs them: the question about an unsaved
// question first, the save dialog, the status panel.
#include "access/currentuser.h"
#include "authoring/adminform.h"
#include "authoring/editor.h"
#include "foundation/maintenance.h"
#include "platform/database/database.h"
#include "support/child.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "../foundation/maintenancefixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

// Each slot gets a fresh database, filled by the shared fixture's fill, and a fresh message
// recorder.
class TestMaintenanceMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void compactionAsksAboutAnInvalidQuestionFirst();
    void backupFromTheMenu();
    void statusPanelShowsTheWholeText_data();
    void statusPanelShowsTheWholeText();
    void backupTargetIsClearedBeforeAnyQuestion_data();
    void backupTargetIsClearedBeforeAnyQuestion();
    void serverBackupIsARestorableArchive_data();
    void serverBackupIsARestorableArchive();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_messages;
};

void TestMaintenanceMenu::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    // The shared fixture fills the database; the slots below expect it to leave 20 users.
    fill(*m_db);
}

void TestMaintenanceMenu::cleanup()
{
    // Dropped in the reverse order of init.
    m_messages.reset();
    m_db.reset();
}

void TestMaintenanceMenu::compactionAsksAboutAnInvalidQuestionFirst()
{
    setCurrentUser({1, QStringLiteral("Главный администратор"), QStringLiteral("admin"), AccountStatus::Administrator});
    AdminForm form;
    form.setAdministrator(true);
    form.show();
    form.editor()->createTest(QStringLiteral("Баллы"), TestType::Scored);
    form.editor()->setQuestionText(QStringLiteral("Без баллов"));
    form.editor()->endEdit(0, QStringLiteral("а"));
    form.editor()->addAnswer();
    form.editor()->endEdit(1, QStringLiteral("б"));
    // The status label is looked up once and read after each trigger.
    auto* status = child<QLabel>(form, QStringLiteral("StatusPanel0"));

    // Yes returns to the question without compacting; the test stays open in editing mode.
    m_messages->answers << MessageAnswer::Yes; // back to the question: no compaction
    form.action(QStringLiteral("CompactDatabaseAction"))->trigger();
    QVERIFY(form.editor()->isTestOpen());
    QCOMPARE(status->text(), QStringLiteral("Режим редактирования теста"));

    // No closes the test unsaved, so its question never reaches the Questions table and compaction
    // then runs.
    m_messages->answers << MessageAnswer::No; // leave it unsaved: the test is closed and the file compacted
    form.action(QStringLiteral("CompactDatabaseAction"))->trigger();
    QVERIFY(!form.editor()->isTestOpen());
    QCOMPARE(status->text(), QStringLiteral("База данных сжата и восстановлена."));
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Questions")), 0);
}

void TestMaintenanceMenu::backupFromTheMenu()
{
    // The macro limits the slot to the file engine, where the save dialog offers .mdb files.
    VESKORA_FILE_ENGINE_ONLY();
    AdminForm form;
    FakeFileDialogs dialogs;
    // Choosing the default database beside the program must yield its _copy file; the second
    // trigger finds no queued path and does nothing.
    dialogs.paths << m_db->path(); // the default database beside the program
    form.action(QStringLiteral("BackupDatabaseAction"))->trigger();
    QCOMPARE(dialogs.captions, QStringList{QStringLiteral("Сохранить сжатую резервную копию базы данных...")});
    QCOMPARE(dialogs.filters, QStringList{QStringLiteral("База данных Вескора (*.mdb)")});
    QVERIFY(QFile::exists(m_db->folder() + QStringLiteral("/Veskora_copy.mdb")));
    QVERIFY(m_messages->shown.isEmpty());
    form.action(QStringLiteral("BackupDatabaseAction"))->trigger(); // cancelled: nothing happens
    QVERIFY(m_messages->shown.isEmpty());
    QCOMPARE(Database::instance().path(), m_db->path());
}

void TestMaintenanceMenu::backupTargetIsClearedBeforeAnyQuestion_data()
{
    // {dir} in every path column becomes the database folder before use.
    QTest::addColumn<QString>("chosen");   // {dir} is the database's folder, beside the program
    QTest::addColumn<QString>("existing"); // a file there before: "old" text, or "hard link" to the database
    QTest::addColumn<int>("answer");       // to the replacement question
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("written"); // the file holding the copy afterwards, empty for none

    // Expected alone: the connected file is refused before any question about replacing it.
    const QString refusal = QStringLiteral("Резервную копию нельзя сохранить в файл подключённой базы данных.\n"
                                           "Укажите другой файл.");
    const QString replace = QStringLiteral("Файл «{dir}/старая.mdb» уже существует.\nЗаменить его?");
    const int yes = int(MessageAnswer::Yes);
    const int no = int(MessageAnswer::No);
    // Rows cover a "./" spelling and a hard link of the connected file, an existing file kept or
    // replaced, a name typed without an extension, a new file, and the default database whose
    // _copy is replaced silently.
    QTest::addRow("the connected file, spelt otherwise")
        << "{dir}/./Veskora.mdb" << "" << yes << QStringList{refusal} << "";
    QTest::addRow("a hard link to the connected file") << "{dir}/старая.mdb" << "hard link" << yes
                                                       << QStringList{refusal} << "";
    QTest::addRow("another existing file, kept") << "{dir}/старая.mdb" << "old" << no << QStringList{replace} << "";
    QTest::addRow("another existing file, replaced")
        << "{dir}/старая.mdb" << "old" << yes << QStringList{replace} << "{dir}/старая.mdb";
    QTest::addRow("typed without extension, existing") << "{dir}/старая" << "old" << no << QStringList{replace} << "";
    QTest::addRow("a new file") << "{dir}/новая.mdb" << "" << yes << QStringList{} << "{dir}/новая.mdb";
    QTest::addRow("the default database: its copy is replaced without a question")
        << "{dir}/Veskora.mdb" << "" << yes << QStringList{} << "{dir}/Veskora_copy.mdb";
}

void TestMaintenanceMenu::backupTargetIsClearedBeforeAnyQuestion()
{
    // Restricted to the file engine by the same macro as the menu backup.
    VESKORA_FILE_ENGINE_ONLY();
    QFETCH(QString, chosen);
    QFETCH(QString, existing);
    QFETCH(int, answer);
    QFETCH(QStringList, texts);
    QFETCH(QString, written);
    const QString dir = m_db->folder();
    const QString oldFile = dir + QStringLiteral("/старая.mdb");
    if (existing == QLatin1String("old")) {
        QFile file(oldFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    } else if (existing == QLatin1String("hard link")) {
        QCOMPARE(::link(QFile::encodeName(m_db->path()).constData(), QFile::encodeName(oldFile).constData()), 0);
    }
    {
        // An earlier copy is always written, so every row can check whether it was replaced.
        QFile copy(dir + QStringLiteral("/Veskora_copy.mdb")); // an earlier copy
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write("old");
    }
    // A missing file reads as "(none)", so files absent before and after compare equal.
    auto contents = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    const QStringList files{m_db->path(), oldFile, dir + QStringLiteral("/Veskora_copy.mdb"),
                            dir + QStringLiteral("/новая.mdb")};
    QList<QByteArray> before;
    for (const QString& path : files)
        before << contents(path);

    AdminForm form;
    FakeFileDialogs dialogs;
    // Substituted in a copy, leaving chosen as fetched.
    dialogs.paths << QString(chosen).replace(QStringLiteral("{dir}"), dir);
    m_messages->answers << MessageAnswer(answer);
    form.action(QStringLiteral("BackupDatabaseAction"))->trigger();

    // The save dialog is told to leave the overwrite check to the caller; the form asks only after
    // refusing the connected file.
    QCOMPARE(dialogs.overwriteChecks, QList<OverwriteCheck>{OverwriteCheck::Caller});
    QCOMPARE(m_messages->texts(), texts.replaceInStrings(QStringLiteral("{dir}"), dir));
    // Only the file written changed, and it holds a database; the others are as they were.
    for (int i = 0; i < files.size(); ++i) {
        // An empty written matches no file, so all four must be unchanged; otherwise that file
        // must begin with the 16-byte SQLite header.
        if (files[i] == QString(written).replace(QStringLiteral("{dir}"), dir))
            QVERIFY(contents(files[i]).startsWith(QByteArray("SQLite format 3\0", 16)));
        else
            QVERIFY2(contents(files[i]) == before[i], qPrintable(files[i]));
    }
    QCOMPARE(users(), 20);
    QCOMPARE(Database::instance().path(), m_db->path());
}

// Three status texts, each with and without an open test, make six rows.
void TestMaintenanceMenu::statusPanelShowsTheWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("testOpen"); // the type's panel shown beside
    for (bool open : {false, true}) {
        const char* with = open ? ", a test open" : "";
        QTest::addRow("compacting%s", with) << Maintenance::compactingText() << open;
        QTest::addRow("compacted%s", with) << Maintenance::compactedText() << open;
        QTest::addRow("failed%s", with) << Maintenance::failedText() << open;
    }
}

// At the window's smallest size, panel 0 is wide enough for each text the commands leave there.
void TestMaintenanceMenu::statusPanelShowsTheWholeText()
{
    QFETCH(QString, text);
    QFETCH(bool, testOpen);
    AdminForm form;
    if (testOpen)
        form.editor()->createTest(QStringLiteral("Начисление"), TestType::Scored);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Resized before the text is set; QTRY waits for the size to settle before measuring.
    form.resize(form.minimumSize());
    auto* panel = child<QLabel>(form, QStringLiteral("StatusPanel0"));
    panel->setText(text);
    QTRY_COMPARE(form.size(), form.minimumSize());
    // The label's inner width must reach the advance of the text in the label's font; both widths
    // are printed on failure.
    QTRY_VERIFY2(panel->contentsRect().width() >= panel->fontMetrics().horizontalAdvance(text),
                 qPrintable(QStringLiteral("%1 < %2").arg(panel->contentsRect().width()).arg(
                     panel->fontMetrics().horizontalAdvance(text))));
    // Panel 3 shows only while a test is open, which takes room from panel 0.
    QCOMPARE(child<QLabel>(form, QStringLiteral("StatusPanel3"))->isVisible(), testOpen);
}

void TestMaintenanceMenu::serverBackupIsARestorableArchive_data()
{
    // Two ways a server address can carry its password: after the user name, or as a password=
    // option.
    QTest::addColumn<bool>("passwordOption"); // the address gives its password as ?password=
    QTest::addRow("password after the user name") << false;
    QTest::addRow("password as an option of the address") << true;
}

void TestMaintenanceMenu::serverBackupIsARestorableArchive()
{
    // Runs only against a server database, whose path is an address with user and password.
    SERVER_ONLY();
    QFETCH(bool, passwordOption);
    const QString password = QUrl(m_db->path()).password();
    // An empty password would be found in any text, so the checks on the arguments would prove
    // nothing without one.
    QVERIFY(!password.isEmpty());
    if (passwordOption) {
        // The second row drops the password from the address and reconnects with it as an option,
        // so the backup must find it in either place.
        QUrl address(m_db->path());
        address.setPassword(QString());
        Database::instance().connect(address.toString() + QStringLiteral("?sslmode=disable&password=") + password);
    }
    // pg_dump is run through a wrapper that notes what it was given.
    const QString realDump = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    QVERIFY(!realDump.isEmpty());
    const QString bin = m_db->folder() + QStringLiteral("/bin");
    QVERIFY(QDir().mkpath(bin));
    QFile wrapper(bin + QStringLiteral("/pg_dump"));
    QVERIFY(wrapper.open(QIODevice::WriteOnly));
    // The wrapper writes each argument on its own line to pg_dump.args and PGPASSWORD to
    // pg_dump.password beside itself, then hands over to the real program with the same arguments.
    wrapper.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\nprintf '%s' \"$PGPASSWORD\" > "
                                 "\"$0.password\"\nexec '%1' \"$@\"\n")
                      .arg(realDump)
                      .toUtf8());
    wrapper.close();
    // The owner's execute bit is needed for the wrapper to be run through PATH.
    QVERIFY(wrapper.setPermissions(wrapper.permissions() | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    // The wrapper's folder comes first, so a lookup of pg_dump through PATH finds it before the
    // real one.
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);
    // Restores PATH when the slot returns, including an early return from a failed check.
    auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });

    // An archive already exists, so the replace question must appear and is answered Yes.
    const QString archive = m_db->folder() + QStringLiteral("/копия.dump");
    {
        QFile old(archive);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an old copy");
    }
    AdminForm form;
    FakeFileDialogs dialogs;
    // Chosen without an extension: .dump is added, and the question names the .dump file.
    dialogs.paths << m_db->folder() + QStringLiteral("/копия"); // the extension is added
    m_messages->answers << MessageAnswer::Yes;
    form.action(QStringLiteral("BackupDatabaseAction"))->trigger();
    // On a server the dialog offers .dump archives instead of .mdb files.
    QCOMPARE(dialogs.filters, QStringList{QStringLiteral("Резервная копия базы данных PostgreSQL (*.dump)")});
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("Файл «%1» уже существует.\nЗаменить его?").arg(archive)});
    // No file whose name starts with "mdb" may be left in the folder.
    QCOMPARE(QDir(m_db->folder()).entryList({QStringLiteral("mdb*")}, QDir::Files), QStringList{});

    // The password went in the environment, never on the command line.
    auto contents = [](const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // The wrapper saw the password in PGPASSWORD, exactly as it stood in the address.
    QCOMPARE(contents(wrapper.fileName() + QStringLiteral(".password")), password);
    const QString arguments = contents(wrapper.fileName() + QStringLiteral(".args"));
    // The custom format is what pg_restore --list reads below.
    QVERIFY2(arguments.contains(QStringLiteral("--format=custom")), qPrintable(arguments));
    // (The test server's role has its name for a password: both forms are looked for.)
    QVERIFY2(!arguments.contains(QLatin1Char(':') + password + QLatin1Char('@')), qPrintable(arguments));
    // The option form must not reach the command line either.
    QVERIFY2(!arguments.contains(QStringLiteral("password=")), qPrintable(arguments));
    // Only its owner may read the archive: it holds the hashes, the keys and the results.
    QCOMPARE(modeOf(archive), mode_t(0600));

    // The archive holds the tables and the rows of the database.
    QProcess restore;
    // pg_restore --list prints the archive's table of contents; it is given up to 60 seconds and
    // must exit with 0.
    restore.start(QStringLiteral("pg_restore"), {QStringLiteral("--list"), archive});
    QVERIFY(restore.waitForFinished(60000));
    QCOMPARE(restore.exitCode(), 0);
    const QString list = QString::fromUtf8(restore.readAllStandardOutput());
    // The trailing space makes each entry end at the table name, so a table whose name only starts
    // with "users" does not count.
    for (const char* entry : {"TABLE public users ", "TABLE DATA public users ", "TABLE DATA public tests "})
        QVERIFY2(list.contains(QLatin1String(entry)), entry);
    // Backing up on the server leaves the data as it was.
    QCOMPARE(users(), 20);
}

QTEST_MAIN(TestMaintenanceMenu)
#include "tst_maintenancemenu.moc"
