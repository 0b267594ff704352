// Compacting the database in place and writing compacted backups.
#include "access/currentuser.h"
#include "authoring/adminform.h"
#include "authoring/editor.h"
#include "authoring/maintenance.h"
#include "platform/database/database.h"
#include "support/child.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <unistd.h>

// Qt Test calls init before and cleanup after every slot, so each slot starts from a freshly made
// TestDatabase holding 20 users and a fresh FakeMessages that records the message boxes shown and
// hands out the queued answers.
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
    void failedBackupSaysSo();
    void compactionAsksAboutAnInvalidQuestionFirst();
    void backupFromTheMenu();
    void statusPanelShowsTheWholeText_data();
    void statusPanelShowsTheWholeText();
    void backupTargetIsClearedBeforeAnyQuestion_data();
    void backupTargetIsClearedBeforeAnyQuestion();

private:
    // Counts rows through the static TestDatabase::count rather than through m_db, so it reads
    // whichever file the connection points at; the backup test relies on that after
    // connect(target) to count the rows of the copy.
    static int users() { return TestDatabase::count(QStringLiteral("SELECT * FROM Users")); }
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_messages;
};

void TestMaintenance::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    // Adds 50 users and then deletes every one with ID above 20, so the file carries space freed
    // by deleted rows for compaction to reclaim, and the tests expect exactly 20 users to survive
    // each command.
    for (int i = 0; i < 50; ++i)
        m_db->addUser(QStringLiteral("Сотрудник %1").arg(i), QStringLiteral("u%1").arg(i), QStringLiteral("1"));
    Database::instance().execute(QStringLiteral("DELETE FROM Users WHERE ID>20"));
}

void TestMaintenance::cleanup()
{
    // Released in the reverse order of init, so the message recorder goes before the database it
    // was created after.
    m_messages.reset();
    m_db.reset();
}

void TestMaintenance::compactionKeepsTheDataAtTheSamePath()
{
    // A successful compaction returns true, shows no message, leaves the connection open on the
    // very same path and keeps all 20 users.
    QVERIFY(Maintenance::compact());
    QVERIFY(m_messages->shown.isEmpty());
    QVERIFY(Database::instance().isConnected());
    QCOMPARE(Database::instance().path(), m_db->path());
    QCOMPARE(users(), 20);
    // Still a database of ours after reopening it.
    Database::instance().reconnect();
    // The login was stored as "u5"; looking it up as 'U5' after the reconnect expects the
    // compacted file to still match it, so exactly one row must come back.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Users WHERE Login='U5'")), 1);
}

void TestMaintenance::compactionOfAReplacedFileOpensNothingElse()
{
    // The slot makes its own recorder, and the checks below read this one, not m_messages.
    FakeMessages messages;
    const QString other = m_db->folder() + QStringLiteral("/other.mdb");
    // Copy, remove, rename: the path ends up holding the same bytes, but in a different file from
    // the one the connection opened, and compaction must notice this rather than work on or open
    // the new file.
    QVERIFY(QFile::copy(m_db->path(), other));
    QVERIFY(QFile::remove(m_db->path()));
    QVERIFY(QFile::rename(other, m_db->path()));

    // The command fails, shows exactly one message naming the removal or replacement, and leaves
    // nothing connected.
    QVERIFY(!Maintenance::compact());
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.last().text.contains(QStringLiteral("был удалён или заменён")));
    // The file now at the path was never checked: it is left to the next login to look at it.
    QVERIFY(!Database::instance().isConnected());
}

void TestMaintenance::backupTargets_data()
{
    // The database folder stands in for the executable's folder: {exe} is replaced with
    // m_db->folder() in both columns before comparing.
    QTest::addColumn<QString>("chosen"); // {exe} is the executable's folder
    QTest::addColumn<QString>("target");
    // Only the default file name in that folder is turned into its _copy name; the same name in a
    // subfolder is kept, any other name is kept, and a name without an extension gets .mdb added.
    QTest::addRow("the default database becomes the copy") << "{exe}/Veskora.mdb" << "{exe}/Veskora_copy.mdb";
    QTest::addRow("any other name stays") << "{exe}/архив.mdb" << "{exe}/архив.mdb";
    QTest::addRow("the default extension is added") << "{exe}/архив" << "{exe}/архив.mdb";
    QTest::addRow("another folder's Veskora.mdb stays") << "{exe}/old/Veskora.mdb" << "{exe}/old/Veskora.mdb";
}

void TestMaintenance::backupTargets()
{
    QFETCH(QString, chosen);
    QFETCH(QString, target);
    // QString::replace changes the fetched copy in place, so each column is rewritten before it is
    // compared.
    QCOMPARE(Maintenance::backupTarget(chosen.replace(QStringLiteral("{exe}"), m_db->folder())),
             target.replace(QStringLiteral("{exe}"), m_db->folder()));
}

void TestMaintenance::backupHoldsTheSameRowsAndReplacesAnOldFile()
{
    // An unrelated file already sits at the target; the backup must overwrite it without asking,
    // which is why no message may be shown.
    const QString target = m_db->folder() + QStringLiteral("/Veskora_copy.mdb");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an old copy");
    old.close();
    QVERIFY(Maintenance::backup(Maintenance::backupTarget(m_db->path())));
    QVERIFY(m_messages->shown.isEmpty());
    QCOMPARE(Database::instance().path(), m_db->path()); // still connected to the original
    // After the copy, no file whose name starts with "mdb" may be left in the database folder.
    QCOMPARE(QDir(m_db->folder()).entryList({QStringLiteral("mdb*")}, QDir::Files), QStringList{});
    // Switching the connection to the copy is the only way to count its rows; cleanup then drops
    // that connection with the TestDatabase.
    Database::instance().connect(target);
    QCOMPARE(users(), 20);
}

void TestMaintenance::connectedFileIsNeverABackupTarget()
{
    // Four spellings of the connected file are tried: the path itself, a symbolic link, a hard
    // link made with POSIX link (0 means success) and a path through "/./". The hard link shares
    // the file itself, so comparing path strings alone would not catch it.
    const QString link = m_db->folder() + QStringLiteral("/link.mdb");
    QVERIFY(QFile::link(m_db->path(), link));
    const QString hardLink = m_db->folder() + QStringLiteral("/hard.mdb");
    QCOMPARE(::link(QFile::encodeName(m_db->path()).constData(), QFile::encodeName(hardLink).constData()), 0);
    for (const QString& target :
         QStringList{m_db->path(), link, hardLink, m_db->folder() + QStringLiteral("/./Veskora.mdb")}) {
        // Cleared on each pass so that a size of one counts only the message of this attempt.
        m_messages->shown.clear();
        QVERIFY(!Maintenance::backup(target));
        QCOMPARE(m_messages->shown.size(), 1);
        QCOMPARE(m_messages->last().caption, QStringLiteral("Ошибка"));
    }
    // None of the refused attempts may touch the connected data.
    QCOMPARE(users(), 20);
}

void TestMaintenance::failedBackupSaysSo()
{
    // A folder that does not exist makes the copy fail with one message, while the original
    // connection stays open.
    QVERIFY(!Maintenance::backup(m_db->folder() + QStringLiteral("/no/such/folder/copy.mdb")));
    QCOMPARE(m_messages->shown.size(), 1);
    QVERIFY(Database::instance().isConnected());
}

void TestMaintenance::compactionAsksAboutAnInvalidQuestionFirst()
{
    // The form runs for an administrator with ID 1 before the editor is used.
    setCurrentUser({1, QStringLiteral("Главный администратор"), QStringLiteral("admin"), AccountStatus::Administrator});
    AdminForm form;
    form.setAdministrator(true);
    form.show();
    // Creates a scored test whose only question gets the text and two answers below; the test row
    // named for it treats this question as invalid, so compaction must ask about it before it can
    // run.
    form.editor()->createTest(QStringLiteral("Баллы"), TestType::Scored);
    form.editor()->setQuestionText(QStringLiteral("Без баллов"));
    form.editor()->endEdit(0, QStringLiteral("а"));
    form.editor()->addAnswer();
    form.editor()->endEdit(1, QStringLiteral("б"));
    // child finds the status label by its object name; panel 0 is where the commands leave their
    // text.
    auto* status = child<QLabel>(form, QStringLiteral("StatusPanel0"));

    // Yes goes back to the question: compaction does not run, the test stays open and the panel
    // keeps the editing-mode text.
    m_messages->answers << MessageAnswer::Yes; // back to the question: no compaction
    form.action(QStringLiteral("CompactDatabaseAction"))->trigger();
    QVERIFY(form.editor()->isTestOpen());
    QCOMPARE(status->text(), QStringLiteral("Режим редактирования теста"));

    // With No the test is closed unsaved before compaction, so the Questions table is empty
    // afterwards and the panel shows the compacted text.
    m_messages->answers << MessageAnswer::No; // leave it unsaved: the test is closed and the file compacted
    form.action(QStringLiteral("CompactDatabaseAction"))->trigger();
    QVERIFY(!form.editor()->isTestOpen());
    QCOMPARE(status->text(), QStringLiteral("База данных сжата и восстановлена."));
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Questions")), 0);
}

void TestMaintenance::backupFromTheMenu()
{
    AdminForm form;
    // FakeFileDialogs hands the queued path to the save dialog; the second trigger finds the queue
    // empty.
    FakeFileDialogs dialogs;
    dialogs.paths << m_db->path(); // the default database beside the program
    form.action(QStringLiteral("BackupDatabaseAction"))->trigger();
    // Exactly one caption and one filter are recorded, those of the first trigger.
    QCOMPARE(dialogs.captions, QStringList{QStringLiteral("Сохранить сжатую резервную копию базы данных...")});
    QCOMPARE(dialogs.filters, QStringList{QStringLiteral("База данных Вескора (*.mdb)")});
    QVERIFY(QFile::exists(m_db->folder() + QStringLiteral("/Veskora_copy.mdb")));
    QVERIFY(m_messages->shown.isEmpty());
    form.action(QStringLiteral("BackupDatabaseAction"))->trigger(); // cancelled: nothing happens
    QVERIFY(m_messages->shown.isEmpty());
    QCOMPARE(Database::instance().path(), m_db->path());
}

void TestMaintenance::backupTargetIsClearedBeforeAnyQuestion_data()
{
    // Each row's paths are built with {dir} replaced by the database folder, and a single answer
    // is queued whether or not a question is asked.
    QTest::addColumn<QString>("chosen");   // {dir} is the database's folder, beside the program
    QTest::addColumn<QString>("existing"); // a file there before: "old" text, or "hard link" to the database
    QTest::addColumn<int>("answer");       // to the replacement question
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("written"); // the file holding the copy afterwards, empty for none

    // The refusal is expected without any replace question: a target that is the connected file is
    // rejected first, even when it exists.
    const QString refusal = QStringLiteral("Резервную копию нельзя сохранить в файл подключённой базы данных.\n"
                                           "Укажите другой файл.");
    const QString replace = QStringLiteral("Файл «{dir}/старая.mdb» уже существует.\nЗаменить его?");
    const int yes = int(MessageAnswer::Yes);
    const int no = int(MessageAnswer::No);
    // "./" spelling and a hard link are both refused; an existing other file asks to be replaced
    // and is written only on Yes; a name typed without an extension asks about the .mdb name; a
    // new file and the default database ask nothing, the latter writing its _copy over an earlier
    // copy.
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

void TestMaintenance::backupTargetIsClearedBeforeAnyQuestion()
{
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
        // An earlier copy is always present, so the default-database row shows it replaced
        // silently and every other row shows it left as "old".
        QFile copy(dir + QStringLiteral("/Veskora_copy.mdb")); // an earlier copy
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write("old");
    }
    // A missing file reads as "(none)", so a file that is absent both before and after compares
    // equal.
    auto contents = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    // The four files watched: the database, the existing file, the earlier copy and the new file.
    const QStringList files{m_db->path(), oldFile, dir + QStringLiteral("/Veskora_copy.mdb"),
                            dir + QStringLiteral("/новая.mdb")};
    QList<QByteArray> before;
    for (const QString& path : files)
        before << contents(path);

    AdminForm form;
    FakeFileDialogs dialogs;
    // A copy is replaced so that chosen itself stays as fetched.
    dialogs.paths << QString(chosen).replace(QStringLiteral("{dir}"), dir);
    m_messages->answers << MessageAnswer(answer);
    form.action(QStringLiteral("BackupDatabaseAction"))->trigger();

    // The dialog is told to leave the overwrite check to the caller, so the only replace question
    // comes from the form, after the refusal check.
    QCOMPARE(dialogs.overwriteChecks, QList<OverwriteCheck>{OverwriteCheck::Caller});
    QCOMPARE(m_messages->texts(), texts.replaceInStrings(QStringLiteral("{dir}"), dir));
    // Only the file written changed, and it holds a database; the others are as they were.
    for (int i = 0; i < files.size(); ++i) {
        // With written empty the replacement stays empty and matches no path, so every watched
        // file must be unchanged; otherwise the written one must begin with the 16-byte SQLite
        // header, NUL included.
        if (files[i] == QString(written).replace(QStringLiteral("{dir}"), dir))
            QVERIFY(contents(files[i]).startsWith(QByteArray("SQLite format 3\0", 16)));
        else
            QVERIFY2(contents(files[i]) == before[i], qPrintable(files[i]));
    }
    // The data and the connection are as before in every row.
    QCOMPARE(users(), 20);
    QCOMPARE(Database::instance().path(), m_db->path());
}

void TestMaintenance::statusPanelShowsTheWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("testOpen"); // the type's panel shown beside
    // Six rows: each of the three status texts, with and without a test open.
    for (bool open : {false, true}) {
        const char* with = open ? ", a test open" : "";
        QTest::addRow("compacting%s", with) << Maintenance::compactingText() << open;
        QTest::addRow("compacted%s", with) << Maintenance::compactedText() << open;
        QTest::addRow("failed%s", with) << Maintenance::failedText() << open;
    }
}

// At the window's smallest size, panel 0 is wide enough for each text the commands leave there.
void TestMaintenance::statusPanelShowsTheWholeText()
{
    QFETCH(QString, text);
    QFETCH(bool, testOpen);
    AdminForm form;
    if (testOpen)
        form.editor()->createTest(QStringLiteral("Начисление"), TestType::Scored);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The size is set first and the text afterwards; QTRY then waits until the window really is at
    // its minimum size before the width is measured.
    form.resize(form.minimumSize());
    auto* panel = child<QLabel>(form, QStringLiteral("StatusPanel0"));
    panel->setText(text);
    QTRY_COMPARE(form.size(), form.minimumSize());
    // The label's inner width must reach the text's advance in its own font; on failure both
    // numbers are printed.
    QTRY_VERIFY2(panel->contentsRect().width() >= panel->fontMetrics().horizontalAdvance(text),
                 qPrintable(QStringLiteral("%1 < %2").arg(panel->contentsRect().width()).arg(
                     panel->fontMetrics().horizontalAdvance(text))));
    // Panel 3 is visible only while a test is open, and that is the case where panel 0 has less
    // room.
    QCOMPARE(child<QLabel>(form, QStringLiteral("StatusPanel3"))->isVisible(), testOpen);
}

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
