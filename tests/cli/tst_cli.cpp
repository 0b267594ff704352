// The command-line tool run as a script runs it: arguments, help, statuses, the account check.
#include "clirun.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QTest>

// Each case starts the tool as a separate process through CliRun, so only its status and streams
// are seen. No database is prepared beyond what a case makes itself.
class TestCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formula_data();
    void formula();
    void valuesBeginningWithADash_data();
    void valuesBeginningWithADash();
    void commandLineMistakes_data();
    void commandLineMistakes();
    void helpOnTheToolAndEachCommand();
    void createsADatabase();
};

// A line holds four tab-separated fields, the third naming the kind of result and the fourth its
// value. On success the first two are 0 and the status is 0. On a mistake they are not, the value
// prints as 0, and the status is 1.
void TestCli::formula_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("status");
    QTest::addRow("arithmetic") << "1+2*3" << "0\t0\tarithmetic\t7\n" << 0;
    // Values print with 15 significant digits: 2/3 gives 0.666666666666667, with the fifteenth
    // digit rounded up.
    QTest::addRow("fifteen digits") << "2/3" << "0\t0\tarithmetic\t0.666666666666667\n" << 0;
    // A comparison joined by И gives the logical kind, which prints true or false.
    QTest::addRow("logical") << "2>1 И 1=1" << "0\t0\tlogical\ttrue\n" << 0;
    QTest::addRow("mistake") << "(1+" << "6\t3\tarithmetic\t0\n" << 1;
}

void TestCli::formula()
{
    QFETCH(QString, text);
    QFETCH(QString, line);
    QFETCH(int, status);
    const CliRun run = CliRun::run({QStringLiteral("formula"), text});
    QCOMPARE(run.out, line);
    QCOMPARE(run.status, status);
}

// Arguments that start with a dash may still be values. The first one not taken as an option
// becomes the formula, and an option's value may look like an option.
void TestCli::valuesBeginningWithADash_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err"); // a part of it
    // "-(2+3)" is not known as an option, so it becomes the formula and gives -5.
    QTest::addRow("formula") << QStringList{"formula", "-(2+3)"} << 0 << "0\t0\tarithmetic\t-5\n"
                             << "";
    // "--5" is read as the formula and fails to parse. It gets status 1 with a result line, not
    // the status 2 of an unknown option.
    QTest::addRow("formula of two dashes") << QStringList{"formula", "--5"} << 1 << "6\t2\tarithmetic\t0\n"
                                           << "";
    QTest::addRow("formula spelt as a word option")
        << QStringList{"formula", "-sqrt(4)"} << 0 << "0\t0\tarithmetic\t-2\n"
        << "";
    // Not an option of this command, though another one has it.
    QTest::addRow("another command's option as the formula")
        << QStringList{"formula", "--demo"} << 1 << "6\t2\tarithmetic\t0\n"
        << "";
    // "--" ends the options, so what follows is a value even when it starts with a dash.
    QTest::addRow("after the end of options")
        << QStringList{"formula", "--", "-(2+3)"} << 0 << "0\t0\tarithmetic\t-5\n"
        << "";
    // After "--", "--help" is a formula like any other text. It fails to parse, and no help is
    // printed.
    QTest::addRow("help after the end of options")
        << QStringList{"formula", "--", "--help"} << 1 << "6\t2\tarithmetic\t0\n"
        << "";
    // A --database value that starts with a dash is taken as the file name. The run reaches the
    // file check, status 1, with nothing on standard output.
    QTest::addRow("option value") << QStringList{"--database", "-нет.mdb", "formula", "1"} << 1 << ""
                                  << "Не найден файл базы данных \"-нет.mdb\".";
    // "--login" right after --database is that option's value and not an option of its own.
    QTest::addRow("option value that is an option")
        << QStringList{"formula", "1", "--database", "--login"} << 1 << ""
        << "Не найден файл базы данных \"--login\".";
    QTest::addRow("option value after =") << QStringList{"formula", "--database=-нет.mdb", "1"} << 1 << ""
                                          << "Не найден файл базы данных \"-нет.mdb\".";
}

void TestCli::valuesBeginningWithADash()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const CliRun run = CliRun::run(arguments);
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    QCOMPARE(run.out, out);
    QCOMPARE(run.status, status);
}

// Each row is a command-line mistake. The test expects status 2, the message on standard error and
// nothing on standard output, unlike the status 1 of a run that fails.
void TestCli::commandLineMistakes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::addRow("no command") << QStringList{} << "Использование: veskora-cli";
    QTest::addRow("unknown command") << QStringList{"fly"} << "Неизвестная команда: fly";
    QTest::addRow("missing argument") << QStringList{"formula"} << "Неверное число аргументов.";
    QTest::addRow("extra argument") << QStringList{"formula", "1", "2"} << "Неверное число аргументов.";
    // An option another command accepts gets its own message, whether it comes after the command
    // name or, as at 601, before it.
    QTest::addRow("another command's option") << QStringList{"formula", "1", "--demo"}
                                              << "Команда formula не принимает параметр --demo";
    QTest::addRow("unknown option") << QStringList{"formula", "1", "--colour"} << "Неизвестный параметр --colour";
    QTest::addRow("unknown option before the command")
        << QStringList{"--colour", "formula", "1"} << "Неизвестный параметр --colour";
    QTest::addRow("another command's option before the command")
        << QStringList{"--demo", "formula", "1"} << "Команда formula не принимает параметр --demo";
    QTest::addRow("no value for an option")
        << QStringList{"formula", "1", "--database"} << "Не указано значение параметра --database.";
    // A switch that takes no value is refused when a value is attached with =.
    QTest::addRow("a switch with a value")
        << QStringList{"create-database", "x.mdb", "--demo=1"} << "Параметр --demo пишется без значения.";
}

void TestCli::commandLineMistakes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const CliRun run = CliRun::run(arguments);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
}

// Help on the tool lists each command on a line that starts with two spaces and ends its name with
// a tab. Help on one command starts with its usage line and lists its options.
void TestCli::helpOnTheToolAndEachCommand()
{
    const CliRun tool = CliRun::run({QStringLiteral("--help")});
    QCOMPARE(tool.status, 0);
    QVERIFY(tool.out.contains(QStringLiteral("\n  formula\t")));
    QVERIFY(tool.out.contains(QStringLiteral("\n  create-database\t")));
    const CliRun command = CliRun::run({QStringLiteral("create-database"), QStringLiteral("--help")});
    QCOMPARE(command.status, 0);
    QVERIFY2(command.out.startsWith(QStringLiteral("Использование: veskora-cli create-database TARGET [--demo]\n")),
             qPrintable(command.out));
    QVERIFY(command.out.contains(QStringLiteral("--demo\t")));
}

void TestCli::createsADatabase()
{
    // NoFile gives a folder without a database file, so create-database writes the file itself.
    TestDatabase folders(TestDatabase::Start::NoFile);
    const QString path = folders.folder() + QStringLiteral("/Новая.mdb");
    const CliRun made = CliRun::run({QStringLiteral("create-database"), path, QStringLiteral("--demo")});
    QCOMPARE(made.status, 0);
    QVERIFY(QFile::exists(path));
    // Not over an existing file.
    const CliRun again = CliRun::run({QStringLiteral("create-database"), path});
    // The existing file makes the run fail with status 1 and a message, not a command-line
    // mistake.
    QCOMPARE(again.status, 1);
    QVERIFY(!again.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
