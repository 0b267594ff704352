// The editors' and the administrator's commands of the command-line tool, run as a script runs
// them against a real database file: what they print, write and log, and what they refuse.
#include "clirun.h"
#include "support/files.h"
#include "support/hostilefiles.h"
#include "support/testdatabase.h"

#include "platform/database/database.h"
#include "platform/office/filereader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <memory>
#include <sys/resource.h>
#include <tuple>

using Options = QList<TestDatabase::Option>;

namespace {

// The folder of sample import files, given to the build as VESKORA_IMPORT_FIXTURES.
const QString kFixtures = QStringLiteral(VESKORA_IMPORT_FIXTURES);

// The events written under a login, oldest first.
QStringList events(const QString& login)
{
    // Ordered by rowid, which is the order of insertion, so constLast is the newest event.
    QStringList found;
    Query rows =
        Database::instance().open(QStringLiteral("SELECT Event FROM Log WHERE Login=:Login ORDER BY rowid"),
                                  {{QStringLiteral("Login"), login}});
    for (rows.first(); !rows.eof(); rows.next())
        found << rows.text(QStringLiteral("Event"));
    return found;
}

// Reads the column named N, so every query passed in must name its value AS N.
int number(const QString& sql, const Params& params = {})
{
    return Database::instance().open(sql, params).integer(QStringLiteral("N"));
}

} // namespace

// Each case starts the tool against the database file that init prepares. The tool runs as an
// editor or an administrator, and the test then reads the same file through Database::instance()
// to check what was written and logged.
class TestCliAdmin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void helpOnEachCommand_data();
    void helpOnEachCommand();
    void accountCheck_data();
    void accountCheck();
    void importsEveryFileKind_data();
    void importsEveryFileKind();
    void importRefusals_data();
    void importRefusals();
    void hostileFilesEndWithAMessage_data();
    void hostileFilesEndWithAMessage();
    void importNamesLinesOfBytesThatAreNotUtf8();
    void valuesBeginningWithADash_data();
    void valuesBeginningWithADash();
    void exportsAndImportsBack_data();
    void exportsAndImportsBack();
    void printsBlankAndKey_data();
    void printsBlankAndKey();
    void testCommandRefusals_data();
    void testCommandRefusals();
    void checksATest_data();
    void checksATest();
    void importsAndListsUsers();
    void usersImportOfAnUnreadableFile();
    void addsTasks();
    void repeatQuestion_data();
    void repeatQuestion();
    void taskRefusals_data();
    void taskRefusals();
    void listsTheLog_data();
    void listsTheLog();
    void compactsAndBacksUp();
    void backupRefusals();

private:
    // Puts the database path and the account's login and password in front of the command's own
    // arguments.
    CliRun as(const QString& login, const QString& password, const QStringList& arguments) const;
    CliRun editor(const QStringList& arguments) const
    {
        // The editor account added in init with status S.
        return as(QStringLiteral("ed"), QStringLiteral("2"), arguments);
    }
    CliRun admin(const QStringList& arguments) const
    {
        // The administrator account added in init with status A.
        return as(QStringLiteral("adm"), QStringLiteral("1"), arguments);
    }
    // A path in the test database's folder, which is released with the database in cleanup.
    QString file(const QString& name) const { return QDir(m_db->folder()).filePath(name); }

    std::unique_ptr<TestDatabase> m_db;
    int m_ivanov = 0;
    int m_petrova = 0;
};

// Adds an administrator, an editor and two ordinary users, keeping the ordinary users' IDs for the
// task tests. With the user the fresh database already holds, Users has five rows, a count the
// refusal tests check stays unchanged.
void TestCliAdmin::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->addUser(QStringLiteral("Администратор"), QStringLiteral("adm"), QStringLiteral("1"),
                  QStringLiteral("A"));
    m_db->addUser(QStringLiteral("Редактор"), QStringLiteral("ed"), QStringLiteral("2"), QStringLiteral("S"));
    m_ivanov = m_db->addUser(QStringLiteral("Иванов Иван"), QStringLiteral("ии"), QStringLiteral("3"));
    m_petrova = m_db->addUser(QStringLiteral("Петрова Анна"), QStringLiteral("па"), QStringLiteral("4"));
}

void TestCliAdmin::cleanup()
{
    m_db.reset();
}

CliRun TestCliAdmin::as(const QString& login, const QString& password, const QStringList& arguments) const
{
    return CliRun::run(QStringList{QStringLiteral("--database"), m_db->path(), QStringLiteral("--login"),
                                   login, QStringLiteral("--password"), password} +
                       arguments);
}

// Each row gives the command's words, its usage after the program name, and one option line the
// help must contain. An empty option string matches any help.
void TestCliAdmin::helpOnEachCommand_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("usage");
    QTest::addColumn<QString>("option");
    QTest::newRow("import-test") << QStringList{"import-test"}
                                 << "import-test FILE --title T --type 1|2|3 [--marks \"#+-\"]"
                                 << "--marks CHARS\t";
    QTest::newRow("print-test") << QStringList{"print-test"} << "print-test TITLE FILE [--key]"
                                << "--key\t";
    QTest::newRow("users import") << QStringList{"users", "import"} << "users import FILE"
                                  << "";
    QTest::newRow("tasks add") << QStringList{"tasks", "add"}
                               << "tasks add --users FILE --tests TITLE... [--repeat yes|no]"
                               << "--repeat yes|no\t";
    // The filter's --login shares its name with the account's and still has its own line.
    QTest::newRow("log") << QStringList{"log"} << "log [--from DATE --to DATE] [--login PART]"
                         << "--login PART\t";
    QTest::newRow("backup") << QStringList{"backup"} << "backup FILE [--replace]"
                            << "--replace\t";
}

// Help needs no database and no account: status 0 and nothing on standard error. The help still
// says that the command needs an account.
void TestCliAdmin::helpOnEachCommand()
{
    QFETCH(QStringList, command);
    QFETCH(QString, usage);
    QFETCH(QString, option);
    const CliRun run = CliRun::run(command + QStringList{QStringLiteral("--help")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    QVERIFY2(run.out.startsWith(QStringLiteral("Использование: veskora-cli ") + usage + u'\n'),
             qPrintable(run.out));
    QVERIFY(run.out.contains(QStringLiteral("Доступ: нужна учетная запись")));
    QVERIFY2(run.out.contains(option), qPrintable(run.out));
}

// A missing account is a command-line mistake with status 2. A refused account, whether of too low
// a status or with a wrong password, gets status 1.
void TestCliAdmin::accountCheck_data()
{
    QTest::addColumn<QStringList>("account");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QStringList check{QStringLiteral("check-test"), QStringLiteral("Охрана труда")};
    const QStringList users{QStringLiteral("users"), QStringLiteral("list")};
    QTest::newRow("no account") << QStringList{} << check << 2
                                << "нужна учетная запись администратора или продвинутого пользователя";
    QTest::newRow("ordinary user")
        << QStringList{"--login", "ии", "--password", "3"} << check << 1
        << "Команда check-test: нужна учетная запись администратора или продвинутого пользователя.";
    QTest::newRow("wrong password") << QStringList{"--login", "ed", "--password", "5"} << check << 1
                                    << "Нет доступа!";
    QTest::newRow("editor") << QStringList{"--login", "ed", "--password", "2"} << check << 0 << "";
    QTest::newRow("administrator") << QStringList{"--login", "adm", "--password", "1"} << check << 0 << "";
    // The editor may check tests but not list users, which needs an administrator.
    QTest::newRow("editor on an administrator's command")
        << QStringList{"--login", "ed", "--password", "2"} << users << 1
        << "нужна учетная запись администратора.";
}

void TestCliAdmin::accountCheck()
{
    QFETCH(QStringList, account);
    QFETCH(QStringList, command);
    QFETCH(int, status);
    QFETCH(QString, message);
    // A test to check, so a granted run has a report to print.
    m_db->addTestWithQuestions(QStringLiteral("Охрана труда"), 1, 1,
                               {{QStringLiteral("да"), true, 0}, {QStringLiteral("нет"), false, 0}});
    const CliRun run =
        CliRun::run(QStringList{QStringLiteral("--database"), m_db->path()} + account + command);
    QCOMPARE(run.status, status);
    // A granted run prints the check's report and nothing on standard error. A refused one prints
    // only the message.
    if (status == 0) {
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        QVERIFY(!run.out.isEmpty());
    } else {
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }
}

// Each row gives a file name, its contents or empty to use the fixture of that name, the import
// options, and the expected test type and counts of questions and options. options_ holds the
// option count, since options is already the column of arguments.
void TestCliAdmin::importsEveryFileKind_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contents"); // written to fileName when given, else a fixture
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("options_");

    QTest::newRow("text") << "attestation.txt" << QByteArray() << QStringList{"--type", "1"} << 1 << 4 << 12;
    QTest::newRow("Windows-1251 text")
        << "attestation_cp1251.txt" << QByteArray() << QStringList{"--type", "1"} << 1 << 4 << 12;
    QTest::newRow("document") << "attestation.docx" << QByteArray() << QStringList{"--type", "1"} << 1 << 4
                              << 12;
    QTest::newRow("OpenDocument") << "attestation.odt" << QByteArray() << QStringList{"--type", "1"} << 1 << 4
                                  << 12;
    QTest::newRow("sheet, scored") << "scored_cols.xlsx" << QByteArray() << QStringList{"--type", "2"} << 2
                                   << 3 << 12;
    QTest::newRow("survey") << "survey_utf8bom.txt" << QByteArray() << QStringList{"--type", "3"} << 3 << 2
                            << 7;
    // The three --marks characters take the places of question, right and wrong marks. The "?"
    // that ends a question's text does not start a new question, giving 2 questions and 3 options.
    QTest::newRow("own marks") << "own.txt" << QByteArray("?Сколько?\n!Два\n~Три\n?Где?\n!Здесь\n")
                               << QStringList{"--type", "1", "--marks", "?!~"} << 1 << 2 << 3;
    // The type's marks, not the attestation's, when none are given: "+" lines are no options here.
    QTest::newRow("survey marks by default")
        << "mixed.txt" << QByteArray("#Вопрос\n*Да\n+Нет\n") << QStringList{"--type", "3"} << 3 << 1 << 1;
}

void TestCliAdmin::importsEveryFileKind()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, options);
    QFETCH(int, type);
    QFETCH(int, questions);
    QFETCH(int, options_);
    // The fixture is used unless the row gives contents, which are then written into the database
    // folder.
    QString path = kFixtures + u'/' + fileName;
    if (!contents.isEmpty()) {
        path = file(fileName);
        writeFile(path, contents);
    }

    const CliRun run = editor(QStringList{QStringLiteral("import-test"), path, QStringLiteral("--title"),
                                          QStringLiteral("Новый тест")} +
                              options);
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    const Query test =
        Database::instance().open(QStringLiteral("SELECT * FROM Tests WHERE Title='Новый тест'"));
    QCOMPARE(test.recordCount(), 1);
    const int id = test.integer(QStringLiteral("ID"));
    // The import prints the new test's ID and its number of questions, tab-separated.
    QCOMPARE(run.out, QStringLiteral("%1\t%2\n").arg(id).arg(questions));
    QCOMPARE(test.integer(QStringLiteral("TestType")), type);
    // Creator is the login of the account that ran the import.
    QCOMPARE(test.text(QStringLiteral("Creator")), QStringLiteral("ed"));
    QCOMPARE(number(QStringLiteral("SELECT Count(*) AS N FROM Questions WHERE Test_ID=:ID"), {{"ID", id}}),
             questions);
    QCOMPARE(number(QStringLiteral("SELECT Count(*) AS N FROM Answers WHERE Test_ID=:ID"), {{"ID", id}}),
             options_);
    QCOMPARE(events(QStringLiteral("ed")).constLast(), QStringLiteral("Импорт теста Новый тест"));
}

// In the arguments, an argument that starts with FILE becomes a file of the row's contents. Option
// mistakes get status 2. A missing, empty or unreadable file, a taken title and an empty title get
// status 1.
void TestCliAdmin::importRefusals_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE stands for a file of the row's contents
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QByteArray good("#Вопрос\n+Да\n-Нет\n");
    QTest::newRow("no title") << QStringList{"FILE", "--type", "1"} << good << 2
                              << "укажите --title и --type";
    QTest::newRow("no type") << QStringList{"FILE", "--title", "Т"} << good << 2
                             << "укажите --title и --type";
    QTest::newRow("type 4") << QStringList{"FILE", "--title", "Т", "--type", "4"} << good << 2
                            << "--type должен быть";
    // The type must be given by its number. A name is refused like an out-of-range number.
    QTest::newRow("type by name") << QStringList{"FILE", "--title", "Т", "--type", "опрос"} << good << 2
                                  << "--type должен быть";
    QTest::newRow("four marks") << QStringList{"FILE", "--title", "Т", "--type", "1", "--marks", "#+-*"}
                                << good << 2 << "не больше трёх";
    QTest::newRow("no file argument")
        << QStringList{"--title", "Т", "--type", "1"} << good << 2 << "Неверное число аргументов.";
    QTest::newRow("missing file") << QStringList{"нет.txt", "--title", "Т", "--type", "1"} << good << 1
                                  << "Не найден файл с тестом.";
    QTest::newRow("no question lines")
        << QStringList{"FILE", "--title", "Т", "--type", "1"} << QByteArray("Просто текст\n") << 1
        << "Данный файл не содержит теста для импорта!";
    // The marks are valid, but none of the file's lines start with them, so no question is found.
    QTest::newRow("marks that match nothing")
        << QStringList{"FILE", "--title", "Т", "--type", "1", "--marks", "@+-"} << good << 1
        << "Данный файл не содержит теста для импорта!";
    // "FILE.docx" is written with bytes that are not a document. The message names the file.
    QTest::newRow("damaged document") << QStringList{"FILE.docx", "--title", "Т", "--type", "1"}
                                      << QByteArray("not a zip at all") << 1 << "FILE.docx";
    // A NUL byte in the contents makes the file not a text file, however the rest reads.
    QTest::newRow("not a text file") << QStringList{"FILE", "--title", "Т", "--type", "1"}
                                     << QByteArray(QByteArray("#Вопрос\n+Д") + '\0' + "а\n") << 1
                                     << "»: это не текстовый файл.";
    // The stored test differs from this title only in letter case and still counts as the same
    // title.
    QTest::newRow("title taken, other letter case")
        << QStringList{"FILE", "--title", "ИМЕЮЩИЙСЯ", "--type", "1"} << good << 1
        << "Тест с данным наименованием уже существует.";
    QTest::newRow("empty title") << QStringList{"FILE", "--title", "", "--type", "1"} << good << 1
                                 << "Введите наименование теста.";
}

// Every refusal must leave the database as it was: only the test stored here, no questions and no
// import event.
void TestCliAdmin::importRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, contents);
    QFETCH(int, status);
    QFETCH(QString, message);
    m_db->addTest(QStringLiteral("Имеющийся"));
    // Replaces each FILE argument with a path in the database folder and writes the row's contents
    // there. "нет.txt" gets a path but no file.
    for (QString& argument : arguments) {
        if (argument.startsWith(QLatin1String("FILE"))) {
            argument = file(argument);
            writeFile(argument, contents);
        } else if (argument == QLatin1String("нет.txt")) {
            argument = file(argument);
        }
    }

    const CliRun run = editor(QStringList{QStringLiteral("import-test")} + arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT ID FROM Tests")), 1);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT ID FROM Questions")), 0);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT Event FROM Log WHERE Event LIKE 'Импорт%'")), 0);
}

void TestCliAdmin::hostileFilesEndWithAMessage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    for (const HostileFiles::File& hostile : HostileFiles::all())
        QTest::newRow(qPrintable(hostile.name)) << hostile.name << hostile.reason;
}

// Each hostile file, run as a script runs it in a shell that allows the tool 3 GB of address
// space: a message and status 1, not a crash, and well under a gigabyte of memory on the way.
void TestCliAdmin::hostileFilesEndWithAMessage()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    // this-> reaches the member function, because the local QString named file hides it.
    const QString path = this->file(file);
    HostileFiles::write(file, path);

    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
#ifdef VESKORA_SANITIZED
    // AddressSanitizer reserves terabytes of address space up front.
    const QString script = QStringLiteral("exec \"$0\" \"$@\"");
#else
    // ulimit -v counts kilobytes, so 3000000 is about 3 GB. The shell passes the tool's path as $0
    // and the rest as $@, and exec replaces the shell with the tool, so the limit and the memory
    // usage below belong to the tool.
    const QString script = QStringLiteral("ulimit -v 3000000 && exec \"$0\" \"$@\"");
#endif
    process.setArguments({QStringLiteral("-c"), script, QStringLiteral(VESKORA_CLI),
                          QStringLiteral("--database"), m_db->path(), QStringLiteral("--login"),
                          QStringLiteral("ed"), QStringLiteral("--password"), QStringLiteral("2"),
                          QStringLiteral("import-test"), path, QStringLiteral("--title"), QStringLiteral("Т"),
                          QStringLiteral("--type"), QStringLiteral("1")});
    process.start();
    QVERIFY(process.waitForFinished(120000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 1, qPrintable(QString::number(process.exitCode()) + u' ' + err));
    // The whole of standard error must be this one line, with the file name and the hostile file's
    // own reason.
    QCOMPARE(err, "Ошибка: Не удалось прочитать файл «" + file + "»: " + reason + u'\n');
    // The fresh database has no tests, so 0 means the import wrote nothing.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT ID FROM Tests")), 0);
#ifndef VESKORA_SANITIZED
    // The largest of the finished children so far, this one among them (kilobytes). An upper bound:
    // it also counts this test's own pages, which a child holds between its fork and its exec.
    rusage usage{};
    QCOMPARE(getrusage(RUSAGE_CHILDREN, &usage), 0);
    // ru_maxrss is in kilobytes here, so 1024 * 1024 is one gigabyte. On failure the message gives
    // the figure in megabytes.
    QVERIFY2(usage.ru_maxrss < 1024 * 1024, qPrintable(QStringLiteral("%1 MB").arg(usage.ru_maxrss / 1024)));
#endif
}

// A UTF-8 file with a damaged byte is imported, and the script's log says which line to look at.
void TestCliAdmin::importNamesLinesOfBytesThatAreNotUtf8()
{
    const QString path = file(QStringLiteral("почти.txt"));
    // The '@' becomes a 0xFF byte, which cannot occur in UTF-8, in the third line.
    writeFile(path, QStringLiteral("#Столица Франции?\n+Париж\n-Ли@он\n").toUtf8().replace('@', '\xFF'));
    const CliRun run = editor({QStringLiteral("import-test"), path, QStringLiteral("--title"),
                               QStringLiteral("Столицы"), QStringLiteral("--type"), QStringLiteral("1")});
    QCOMPARE(run.status, 0);
    // The import still succeeds: it prints the new ID, the highest in Tests, and 1 question.
    QCOMPARE(run.out,
             QStringLiteral("%1\t1\n").arg(number(QStringLiteral("SELECT Max(ID) AS N FROM Tests"))));
    // The notice goes to standard error with status 0. It names the file without its folder and
    // gives the line of the bad byte.
    QCOMPARE(run.err,
             QStringLiteral("Сообщение: Файл «почти.txt» прочитан в кодировке UTF-8, но в строке 3 есть "
                            "недопустимые для неё байты: они заменены знаком «\uFFFD».\n"));
}

void TestCliAdmin::valuesBeginningWithADash_data()
{
    // Every row names a file that starts with a dash. The title, and at 1043 and 1045 values that
    // look like options, must be read as values.
    QTest::addColumn<QStringList>("arguments"); // of import-test, run where the file "-тест.txt" is
    QTest::addColumn<QString>("title");
    const QString file = QStringLiteral("-тест.txt");
    QTest::newRow("file and title") << QStringList{file, "--title", "-Т", "--type", "1"} << "-Т";
    QTest::newRow("title named as another command's option")
        << QStringList{file, "--title", "--demo", "--type", "1"} << "--demo";
    // The first "--type" is the value of --title. The second is the option itself, with the value
    // 1.
    QTest::newRow("title named as an option of this command")
        << QStringList{file, "--title", "--type", "--type", "1"} << "--type";
    // With the values attached by =, the file may come last.
    QTest::newRow("values after =, file last") << QStringList{"--title=-Т", "--type=1", file} << "-Т";
    QTest::newRow("file after the end of options")
        << QStringList{"--title", "Т", "--type", "1", "--", file} << "Т";
}

void TestCliAdmin::valuesBeginningWithADash()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, title);
    // Written into the database folder, which is the tool's working folder below, so the bare file
    // name is found.
    writeFile(file(QStringLiteral("-тест.txt")), "#Вопрос\n+Да\n-Нет\n");
    const QStringList account{QStringLiteral("--database"), m_db->path(),
                              QStringLiteral("--login"),    QStringLiteral("ed"),
                              QStringLiteral("--password"), QStringLiteral("2")};

    const CliRun imported =
        CliRun::run(account + QStringList{QStringLiteral("import-test")} + arguments, {}, m_db->folder());
    QVERIFY2(imported.err.isEmpty(), qPrintable(imported.err));
    QCOMPARE(imported.status, 0);
    QCOMPARE(Database::instance()
                 .open(QStringLiteral("SELECT ID FROM Tests WHERE Title=:Title"),
                       {{QStringLiteral("Title"), title}})
                 .recordCount(),
             1);

    // The title and the file as the command's own values.
    const CliRun exported =
        CliRun::run(account + QStringList{QStringLiteral("export-test"), title, QStringLiteral("-копия.txt")},
                    {}, m_db->folder());
    QVERIFY2(exported.err.isEmpty(), qPrintable(exported.err));
    QCOMPARE(exported.status, 0);
    // The exported file, whose name also starts with a dash, holds the question written in the
    // marked form.
    QVERIFY(FileReader::lines(file(QStringLiteral("-копия.txt"))).contains(QStringLiteral("#Вопрос")));
}

void TestCliAdmin::exportsAndImportsBack_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("text") << "out.txt";
    QTest::newRow("document") << "out.docx";
}

void TestCliAdmin::exportsAndImportsBack()
{
    QFETCH(QString, fileName);
    // Type 1, with one question of two options and one of a single option.
    const int test = m_db->addTest(QStringLiteral("Охрана труда"), 1);
    m_db->addQuestion(test, 1, QStringLiteral("Огнетушитель?"),
                      {{QStringLiteral("Углекислотный"), true, 0}, {QStringLiteral("Водный"), false, 0}});
    m_db->addQuestion(test, 2, QStringLiteral("Высота?"), {{QStringLiteral("С допуском"), true, 0}});
    const QString path = file(fileName);

    // Found by its title in any letter case, as the database compares titles.
    const CliRun run = editor({QStringLiteral("export-test"), QStringLiteral("ОХРАНА ТРУДА"), path});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // Export prints nothing on standard output when it succeeds.
    QCOMPARE(run.out, QString());
    QStringList lines = FileReader::lines(path);
    // Empty lines at the end are dropped, so the comparison does not depend on how the file ends.
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    // A question line starts with #, a right option with + and a wrong one with -. An empty line
    // separates questions.
    QCOMPARE(lines,
             (QStringList{"#Огнетушитель?", "+Углекислотный", "-Водный", "", "#Высота?", "+С допуском"}));
    QCOMPARE(events(QStringLiteral("ed")).constLast(),
             QStringLiteral("Экспорт теста Охрана труда со служебными символами"));

    const CliRun back = editor({QStringLiteral("import-test"), path, QStringLiteral("--title"),
                                QStringLiteral("Копия"), QStringLiteral("--type"), QStringLiteral("1")});
    QCOMPARE(back.status, 0);
    // Importing the file back gives 2 questions. The two right options keep their mark, as counted
    // below.
    QVERIFY2(back.out.endsWith(QStringLiteral("\t2\n")), qPrintable(back.out));
    QCOMPARE(number(QStringLiteral("SELECT Count(*) AS N FROM Answers WHERE Plus=True AND Test_ID="
                                   "(SELECT ID FROM Tests WHERE Title='Копия')")),
             2);
}

// Each row gives the file to write, whether it is the key, and the event logged. Formats are
// chosen by the file's extension.
void TestCliAdmin::printsBlankAndKey_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("key");
    QTest::addColumn<QString>("event");
    QTest::newRow("blank document") << "blank.docx" << false
                                    << "Экспорт теста Самочувствие без указания правильных ответов";
    QTest::newRow("key document") << "key.docx" << true
                                  << "Экспорт теста Самочувствие с указанием правильных ответов";
    QTest::newRow("key OpenDocument")
        << "key.odt" << true << "Экспорт теста Самочувствие с указанием правильных ответов";
    QTest::newRow("blank PDF") << "blank.pdf" << false
                               << "Экспорт теста Самочувствие без указания правильных ответов";
}

void TestCliAdmin::printsBlankAndKey()
{
    QFETCH(QString, fileName);
    QFETCH(bool, key);
    QFETCH(QString, event);
    // A scored test, type 2, whose second option is worth 2 points.
    const int test = m_db->addTest(QStringLiteral("Самочувствие"), 2);
    m_db->addQuestion(test, 1, QStringLiteral("Устаёте?"),
                      {{QStringLiteral("Никогда"), false, 0}, {QStringLiteral("Часто"), false, 2}});
    const QString path = file(fileName);
    QStringList arguments{QStringLiteral("print-test"), QStringLiteral("Самочувствие"), path};
    if (key)
        arguments << QStringLiteral("--key");

    const CliRun run = editor(arguments);
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QVERIFY(QFileInfo(path).size() > 0);
    // A PDF is only checked for its header. The other formats are read back as text.
    if (fileName.endsWith(QLatin1String(".pdf"))) {
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
    } else {
        const QString text = FileReader::lines(path).join(u'\n');
        // Questions are numbered with two digits.
        QVERIFY2(text.contains(QStringLiteral("01. Устаёте?")), qPrintable(text));
        // The key gives each option's points, the blank only the options.
        QCOMPARE(text.contains(QStringLiteral("Часто (2 балла)")), key);
        QVERIFY(text.contains(QStringLiteral("Часто")));
    }
    // The event differs between the key and the blank, whatever the format.
    QCOMPARE(events(QStringLiteral("ed")).constLast(), event);
}

// OUT in an argument marks the file that must not be written. Mistakes in the command line get
// status 2, all other refusals status 1.
void TestCliAdmin::testCommandRefusals_data()
{
    QTest::addColumn<QStringList>("arguments"); // OUT stands for the file that must not appear
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("export: unknown title")
        << QStringList{"export-test", "Нет такого", "OUT.txt"} << 1 << "Тест «Нет такого» не найден.";
    QTest::newRow("export: hidden test")
        << QStringList{"export-test", "Скрытый", "OUT.txt"} << 1 << "Тест «Скрытый» не найден.";
    // The folder "нет" does not exist inside the database folder, so the file cannot be written.
    QTest::newRow("export: no folder")
        << QStringList{"export-test", "Анкета", "нет/OUT.txt"} << 1 << "Не удалось записать файл";
    QTest::newRow("export: no file argument")
        << QStringList{"export-test", "Анкета"} << 2 << "Неверное число аргументов.";
    QTest::newRow("print: survey key") << QStringList{"print-test", "Анкета", "OUT.docx", "--key"} << 1
                                       << "Опрос не может содержать правильных ответов.";
    // Printing needs a document format. A .txt file is refused.
    QTest::newRow("print: text file")
        << QStringList{"print-test", "Анкета", "OUT.txt"} << 1 << "неизвестный формат документа";
    QTest::newRow("print: unknown title")
        << QStringList{"print-test", "Нет такого", "OUT.docx"} << 1 << "Тест «Нет такого» не найден.";
    // The test "Странный" has type 7, which no print layout serves.
    QTest::newRow("print: test of no known type")
        << QStringList{"print-test", "Странный", "OUT.docx"} << 1 << "Тест «Странный» неизвестного вида.";
    QTest::newRow("check: unknown title")
        << QStringList{"check-test", "Нет такого"} << 1 << "Тест «Нет такого» не найден.";
}

void TestCliAdmin::testCommandRefusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    // A survey, a test hidden through its Hide column, and a test of type 7 give the rows their
    // cases.
    m_db->addTestWithQuestions(QStringLiteral("Анкета"), 3, 1, {{QStringLiteral("да"), false, 0}});
    TestDatabase::setTest(
        m_db->addTestWithQuestions(QStringLiteral("Скрытый"), 1, 1, {{QStringLiteral("да"), true, 0}}),
        {{QStringLiteral("Hide"), true}});
    m_db->addTestWithQuestions(QStringLiteral("Странный"), 7, 1, {{QStringLiteral("да"), true, 0}});
    QString out;
    for (QString& argument : arguments) {
        // Every argument holding OUT becomes a path in the database folder. out keeps it so the
        // test can check that no file appeared.
        if (argument.contains(QLatin1String("OUT")))
            out = argument = file(argument);
    }

    const CliRun run = editor(arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    if (!out.isEmpty())
        QVERIFY(!QFileInfo::exists(out));
    // A refused export or print logs no event.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT Event FROM Log WHERE Event LIKE 'Экспорт%'")), 0);
}

// Each row gives the type, whether several right answers are allowed, the questions' options, the
// expected status, and the expected output. A faulty test prints one plain line per finding and
// exits with 1.
void TestCliAdmin::checksATest_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("multiAnswer");
    QTest::addColumn<QList<Options>>("questions");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    const TestDatabase::Option right{QStringLiteral("верно"), true, 0};
    const TestDatabase::Option wrong{QStringLiteral("неверно"), false, 0};
    const QString ready =
        QStringLiteral("Тест проверен на корректность и работоспособность,\nготов к применению.\n");
    QTest::newRow("sound") << 1 << false << QList<Options>{{right, wrong}} << 0 << ready;
    // Question 1's empty option comes first, then its missing right answer, then question 2's
    // missing options: the order of the findings, line by line.
    QTest::newRow("faults in the order of the questions")
        << 1 << false << QList<Options>{{{QStringLiteral(" "), false, 0}, wrong}, {}} << 1
        << QStringLiteral("Вопрос №1 содержит пустой вариант ответа под №1.\n"
                          "Вопрос №1 не содержит правильных вариантов ответа.\n"
                          "Вопрос №2 не содержит вариантов ответов.\n");
    QTest::newRow("two right answers where one is allowed")
        << 1 << false << QList<Options>{{right, right}} << 1
        << QStringLiteral(
               "Вопрос №1 содержит несколько правильных вариантов ответа, что противоречит текущей "
               "настройке теста.\n");
    QTest::newRow("two right answers where several are allowed")
        << 1 << true << QList<Options>{{right, right}} << 0 << ready;
    QTest::newRow("scored without points")
        << 2 << false << QList<Options>{{wrong}} << 1
        << QStringLiteral("Вопрос №1 не содержит ни одного балла для начисления.\n");
}

void TestCliAdmin::checksATest()
{
    QFETCH(int, type);
    QFETCH(bool, multiAnswer);
    QFETCH(QList<Options>, questions);
    QFETCH(int, status);
    QFETCH(QString, out);
    const int test = m_db->addTest(QStringLiteral("Проверяемый"), type);
    // MultiAnswer is the test's setting for several right answers, written straight into its row.
    TestDatabase::setTest(test, {{QStringLiteral("MultiAnswer"), multiAnswer}});
    for (int i = 0; i < questions.size(); ++i)
        m_db->addQuestion(test, i + 1, QStringLiteral("Вопрос %1").arg(i + 1), questions.at(i));

    const CliRun run = editor({QStringLiteral("check-test"), QStringLiteral("Проверяемый")});
    // The report goes to standard output even when the status is 1, and nothing goes to standard
    // error.
    QCOMPARE(run.out, out);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
}

void TestCliAdmin::importsAndListsUsers()
{
    // A name already there is left out; taken initials get a number; a blank line is nothing.
    const QString names = file(QStringLiteral("staff.txt"));
    // CRLF line ends and an empty line between names are read as three names.
    writeFile(names, QStringLiteral("Смирнов Олег\r\n\r\nИванов Иван\r\nИльин Игорь\r\n").toUtf8());
    const CliRun run = admin({QStringLiteral("users"), QStringLiteral("import"), names});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // Each line gives the name, the login, the password as printed and a note. A name already
    // stored prints nothing. The initials ИИ clash with the stored login "ии" in another letter
    // case, so the login becomes ИИ2 while the password stays ИИ.
    QCOMPARE(run.out, QStringLiteral("Смирнов Олег\tСО\tСО\t\n"
                                     "Ильин Игорь\tИИ2\tИИ\tлогин изменён: ИИ занят\n"));
    // The initials are printed readable and stored as their hash.
    const Query imported =
        Database::instance().open(QStringLiteral("SELECT Parole FROM Users WHERE Login='ИИ2' AND Status='U'"));
    QCOMPARE(imported.recordCount(), 1);
    QCOMPARE(TestDatabase::shownPassword(imported.text(QStringLiteral("Parole")), {QStringLiteral("hash:ИИ")}),
             QStringLiteral("hash:ИИ"));
    // mid(1) skips the administrator's own login event, which comes first.
    QCOMPARE(events(QStringLiteral("adm")).mid(1),
             (QStringList{"Создание пользователя Смирнов Олег", "Создание пользователя Ильин Игорь"}));

    const CliRun list = admin({QStringLiteral("users"), QStringLiteral("list")});
    QCOMPARE(list.status, 0);
    // Sorted by name. Each line gives name, login and status, and the account with no login also
    // appears.
    QCOMPARE(list.out, QStringLiteral("Администратор\tadm\tA\n"
                                      "Главный администратор\t\tA\n"
                                      "Иванов Иван\tии\tU\n"
                                      "Ильин Игорь\tИИ2\tU\n"
                                      "Петрова Анна\tпа\tU\n"
                                      "Редактор\ted\tS\n"
                                      "Смирнов Олег\tСО\tU\n"));
}

// A file with a zip header and broken contents, and a missing file, each give status 1 and a
// message with the file name. The Users count stays at the five from init.
void TestCliAdmin::usersImportOfAnUnreadableFile()
{
    const QString damaged = file(QStringLiteral("staff.xlsx"));
    writeFile(damaged, "PK\x03\x04 broken");
    for (const QString& path : {damaged, file(QStringLiteral("missing.txt"))}) {
        const CliRun run = admin({QStringLiteral("users"), QStringLiteral("import"), path});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QFileInfo(path).fileName()), qPrintable(run.err));
        QCOMPARE(run.out, QString());
    }
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT ID FROM Users")), 5);
}

void TestCliAdmin::addsTasks()
{
    const int fire = m_db->addTest(QStringLiteral("Пожарная безопасность"));
    m_db->addTest(QStringLiteral("Электробезопасность"));
    m_db->addTest(QStringLiteral("Первая помощь"));
    // Петрова holds fire safety open already: the add dialog would not offer it to her again.
    m_db->addTask(m_petrova, fire);
    const QString users = file(QStringLiteral("users.txt"));
    // The second name is in lower case and still finds its user.
    writeFile(users, QStringLiteral("Петрова Анна\nиванов иван\n").toUtf8());

    const CliRun run = admin({QStringLiteral("tasks"), QStringLiteral("add"), QStringLiteral("--users"),
                              users, QStringLiteral("--tests"), QStringLiteral("Электробезопасность"),
                              QStringLiteral("Пожарная безопасность")});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // Users and tests in the order the window lists them.
    QCOMPARE(run.out, QStringLiteral("Иванов Иван\tПожарная безопасность\n"
                                     "Иванов Иван\tЭлектробезопасность\n"
                                     "Петрова Анна\tЭлектробезопасность\n"));
    // One open task from before plus three new ones gives 4. Fire safety has 2, because the
    // existing task is not added again.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT ID FROM Tasks WHERE Done=False")), 4);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT ID FROM Tasks WHERE Test_ID=%1").arg(fire)), 2);
    QCOMPARE(events(QStringLiteral("adm")).mid(1),
             (QStringList{"Добавление задания Пожарная безопасность пользователю Иванов Иван",
                          "Добавление задания Электробезопасность пользователю Иванов Иван",
                          "Добавление задания Электробезопасность пользователю Петрова Анна"}));
}

// Each row gives the --repeat option, the number of tasks after the run, and how the repeat
// question is answered on standard error.
void TestCliAdmin::repeatQuestion_data()
{
    QTest::addColumn<QStringList>("repeat");
    QTest::addColumn<int>("tasks");
    QTest::addColumn<QString>("answer");
    // Without --repeat the question is answered no, as with --repeat no, and the task is not
    // added.
    QTest::newRow("no answer given: refused") << QStringList{} << 1 << " — нет";
    QTest::newRow("no") << QStringList{"--repeat", "no"} << 1 << " — нет";
    QTest::newRow("yes") << QStringList{"--repeat", "yes"} << 2 << " — да";
}

void TestCliAdmin::repeatQuestion()
{
    QFETCH(QStringList, repeat);
    QFETCH(int, tasks);
    QFETCH(QString, answer);
    const int test = m_db->addTest(QStringLiteral("Пожарная безопасность"));
    m_db->addTask(m_ivanov, test);
    // Marks the only task as done, so adding the same test again meets the repeat question.
    Database::instance().execute(QStringLiteral("UPDATE Tasks SET Done=True"));
    const QString users = file(QStringLiteral("users.txt"));
    writeFile(users, "Иванов Иван\n");

    const CliRun run =
        admin(QStringList{QStringLiteral("tasks"), QStringLiteral("add"), QStringLiteral("--users"), users,
                          QStringLiteral("--tests"), QStringLiteral("Пожарная безопасность")} +
              repeat);
    QCOMPARE(run.status, 0);
    // The question about the repeat goes to standard error even when the run succeeds.
    QVERIFY2(run.err.contains(
                 QStringLiteral("Пользователь Иванов Иван уже проходил тест \"Пожарная безопасность\"")),
             qPrintable(run.err));
    QVERIFY2(run.err.trimmed().endsWith(answer), qPrintable(run.err));
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT ID FROM Tasks")), tasks);
    // A line is printed only when the task is added.
    QCOMPARE(run.out.isEmpty(), tasks == 1);
    // Asked and logged either way.
    QCOMPARE(events(QStringLiteral("adm")).constLast(),
             QStringLiteral("Добавление задания Пожарная безопасность пользователю Иванов Иван"));
}

// Each row gives the users file's contents, or nothing for no --users, or "-" for a file that is
// not there, then the other options, the status and the message.
void TestCliAdmin::taskRefusals_data()
{
    QTest::addColumn<QByteArray>("users");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QByteArray both("Иванов Иван\nПетрова Анна\n");
    // One name in the file is valid and the other unknown. No task is added even for the valid
    // one, as the count of 0 below shows.
    QTest::newRow("unknown user") << QByteArray("Иванов Иван\nСидоров Пётр\n")
                                  << QStringList{"--tests", "Открытый"} << 1
                                  << "Нет обычного пользователя «Сидоров Пётр».";
    QTest::newRow("not an ordinary user") << QByteArray("Редактор\n") << QStringList{"--tests", "Открытый"}
                                          << 1 << "Нет обычного пользователя «Редактор».";
    // The first test is valid and the second unknown. Again nothing is added.
    QTest::newRow("unknown test, after a good one")
        << both << QStringList{"--tests", "Открытый", "Нет такого"} << 1 << "Тест «Нет такого» не найден.";
    QTest::newRow("hidden test") << both << QStringList{"--tests", "Скрытый"} << 1
                                 << "Тест «Скрытый» не найден.";
    // A file of blank lines holds no name.
    QTest::newRow("empty list") << QByteArray("\n  \n") << QStringList{"--tests", "Открытый"} << 1
                                << "нет ни одного имени пользователя";
    QTest::newRow("no tests") << both << QStringList{} << 2 << "укажите тесты";
    QTest::newRow("repeat maybe") << both << QStringList{"--tests", "Открытый", "--repeat", "maybe"} << 2
                                  << "--repeat принимает yes или no";
    QTest::newRow("no users option") << QByteArray() << QStringList{"--tests", "Открытый"} << 2
                                     << "укажите --users";
    QTest::newRow("users file missing")
        << QByteArray("-") << QStringList{"--tests", "Открытый"} << 1 << "missing.txt";
}

void TestCliAdmin::taskRefusals()
{
    QFETCH(QByteArray, users);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, message);
    m_db->addTest(QStringLiteral("Открытый"));
    TestDatabase::setTest(m_db->addTest(QStringLiteral("Скрытый")), {{QStringLiteral("Hide"), true}});
    QStringList arguments{QStringLiteral("tasks"), QStringLiteral("add")};
    if (users == "-") {
        arguments << QStringLiteral("--users") << file(QStringLiteral("missing.txt"));
    } else if (!users.isEmpty()) {
        writeFile(file(QStringLiteral("users.txt")), users);
        arguments << QStringLiteral("--users") << file(QStringLiteral("users.txt"));
    }

    const CliRun run = admin(arguments + options);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    // Whatever the refusal, no task is added and no task event is logged.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT ID FROM Tasks")), 0);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT Event FROM Log WHERE Event LIKE 'Добавление%'")), 0);
}

// Each row gives the filter options, the status, whether the run's own login event heads the
// output, the expected rows, and part of the error message.
void TestCliAdmin::listsTheLog_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("ownLogin"); // the command's own login event comes first (it is today's)
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("message");
    const QString third = QStringLiteral("2024-03-03 08:00:00\tПетров\tВыход из профиля\n");
    const QString second = QStringLiteral("2024-03-02 23:59:59\tadm\tУдаление теста Старый\n");
    const QString first =
        QStringLiteral("2024-03-01 00:00:00\tпетров\tВход в профиль обычного пользователя\n");
    QTest::newRow("whole log, newest first") << QStringList{} << 0 << true << third + second + first << "";
    // --to takes in the whole day through its last second, so the event at 23:59:59 is listed.
    QTest::newRow("whole days") << QStringList{"--from", "2024-03-01", "--to", "2024-03-02"} << 0 << false
                                << second + first << "";
    QTest::newRow("from a day to the log's end")
        << QStringList{"--from", "2024-03-02"} << 0 << true << third + second << "";
    QTest::newRow("from the log's start to a day")
        << QStringList{"--to", "2024-03-01"} << 0 << false << first << "";
    // The part of a login matches anywhere and in any letter case, so both the lower- and
    // upper-case logins are listed and "adm" is not.
    QTest::newRow("part of a login, any case")
        << QStringList{"--login", "ЕТР"} << 0 << false << third + first << "";
    // A start after the end lists nothing, but it is no mistake: status 0.
    QTest::newRow("first day after the last")
        << QStringList{"--from", "2024-03-03", "--to", "2024-03-01"} << 0 << false << ""
        << "";
    // Only year-month-day with dashes is read. A dotted date, or a day that does not exist as at
    // 1444, gets status 2.
    QTest::newRow("bad date") << QStringList{"--from", "01.03.2024"} << 2 << false << ""
                              << "нужен формат ГГГГ-ММ-ДД";
    QTest::newRow("no such day") << QStringList{"--to", "2024-02-30"} << 2 << false << ""
                                 << "нужен формат ГГГГ-ММ-ДД";
}

void TestCliAdmin::listsTheLog()
{
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(bool, ownLogin);
    QFETCH(QString, out);
    QFETCH(QString, message);
    // Three events with fixed times go in, newest last, with two logins that differ only in letter
    // case.
    for (const auto& [time, login, event] :
         {std::tuple{"2024-03-01 00:00:00", "петров", "Вход в профиль обычного пользователя"},
          std::tuple{"2024-03-02 23:59:59", "adm", "Удаление теста Старый"},
          std::tuple{"2024-03-03 08:00:00", "Петров", "Выход из профиля"}})
        Database::instance().execute(
            QStringLiteral("INSERT INTO Log (EventTime, Login, Event) VALUES (:T, :L, :E)"),
            {{QStringLiteral("T"), QString::fromUtf8(time)},
             {QStringLiteral("L"), QString::fromUtf8(login)},
             {QStringLiteral("E"), QString::fromUtf8(event)}});

    const CliRun run = admin(QStringList{QStringLiteral("log")} + options);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QString rows = run.out;
    // The run's own login event carries the current time, so only its form is checked, and then it
    // is removed.
    if (ownLogin) {
        const QString own = rows.section(u'\n', 0, 0);
        QVERIFY2(own.endsWith(QStringLiteral("\tadm\tВход в режим администрирования")), qPrintable(own));
        // 19 is the length of "yyyy-MM-dd HH:mm:ss".
        QVERIFY(QDateTime::fromString(own.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
        rows = rows.section(u'\n', 1);
    }
    QCOMPARE(rows, out);
}

void TestCliAdmin::compactsAndBacksUp()
{
    m_db->addTestWithQuestions(QStringLiteral("Охрана труда"), 1, 3, {{QStringLiteral("да"), true, 0}});
    // The users list before compaction, compared below with the copy's list.
    const QString before = admin({QStringLiteral("users"), QStringLiteral("list")}).out;

    const CliRun compact = admin({QStringLiteral("compact")});
    QCOMPARE(compact.status, 0);
    QVERIFY2(compact.err.isEmpty(), qPrintable(compact.err));
    // Compaction keeps the data: the test's three questions are still there.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT ID FROM Questions")), 3);

    // No extension: the copy gets the database's.
    const CliRun backup = admin({QStringLiteral("backup"), file(QStringLiteral("копия"))});
    QCOMPARE(backup.status, 0);
    QVERIFY2(backup.err.isEmpty(), qPrintable(backup.err));
    const QString copy = file(QStringLiteral("копия.mdb"));
    // The backup prints the path of the copy, with the extension it added.
    QCOMPARE(backup.out, copy + u'\n');
    // The copy is a database the tool works on like the original.
    const CliRun listed = CliRun::run({QStringLiteral("--database"), copy, QStringLiteral("--login"),
                                       QStringLiteral("adm"), QStringLiteral("--password"),
                                       QStringLiteral("1"), QStringLiteral("users"), QStringLiteral("list")});
    QCOMPARE(listed.status, 0);
    QCOMPARE(listed.out, before);

    // An existing file is replaced only when the command line says so.
    writeFile(copy, "older copy");
    const CliRun kept = admin({QStringLiteral("backup"), copy});
    QCOMPARE(kept.status, 1);
    QVERIFY2(kept.err.contains(QStringLiteral("уже существует")), qPrintable(kept.err));
    QFile older(copy);
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), QByteArray("older copy"));
    older.close();
    const CliRun replaced = admin({QStringLiteral("backup"), copy, QStringLiteral("--replace")});
    QCOMPARE(replaced.status, 0);
    // Far larger than the 10-byte placeholder, so --replace wrote a whole copy over it.
    QVERIFY(QFileInfo(copy).size() > 1000);
}

void TestCliAdmin::backupRefusals()
{
    // The database folder's files before the refused backups, compared at the end.
    const QStringList files = QDir(m_db->folder()).entryList(QDir::Files);
    // Onto the connected file, even with --replace, and into a folder that is not there.
    const CliRun self = admin({QStringLiteral("backup"), m_db->path(), QStringLiteral("--replace")});
    QCOMPARE(self.status, 1);
    QVERIFY2(self.err.contains(QStringLiteral("нельзя сохранить в файл подключённой базы данных")),
             qPrintable(self.err));
    const QString lost = file(QStringLiteral("нет/копия.mdb"));
    const CliRun nowhere = admin({QStringLiteral("backup"), lost});
    QCOMPARE(nowhere.status, 1);
    QVERIFY2(nowhere.err.contains(QStringLiteral("не существует")), qPrintable(nowhere.err));
    QVERIFY(!QFileInfo::exists(lost));
    // Both refusals leave the five users of init in place.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT ID FROM Users")), 5);
    // No temporary copy is left behind either.
    QCOMPARE(QDir(m_db->folder()).entryList(QDir::Files), files);
}

QTEST_GUILESS_MAIN(TestCliAdmin)
#include "tst_cli_admin.moc"
