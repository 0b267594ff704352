// The report commands of the command-line tool, run as a script runs them on a real database:
// the files they write read back, their events, the period and list options, the account check
// and the mistakes that must leave nothing behind.
#include "clirun.h"
#include "platform/database/database.h"
#include "platform/office/filereader.h"
#include "platform/office/ziparchive.h"
#include "reports/reportfixtures.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

namespace {

const QString kPassword = QStringLiteral("secret");

// A finished session as the test window leaves it.
int addSession(int userId, int testId, const QDate& date, int questions, int right, int score = 0)
{
    Database& db = Database::instance();
    // Inserts one finished attestation row and returns the new Attestation_ID from lastInsertId().
    // The :QuestionsCount value is bound to both QuestionsCount and AnsweredQuestions, so every
    // question counts as answered, and the time limit is 0. For example, addSession(m_ivanov,
    // labour, 10.04.2026, 4, 2) stores a session with 2 of 4 answers right, which the summary
    // shows as 50%. Score defaults to 0 and matters only for the scored test.
    db.execute(
        QStringLiteral(
            "INSERT INTO Attestation (User_ID, Test_ID, AttestationDate, StartTime, EndTime, "
            "WindowsUsername, "
            "QuestionsCount, TimeLimit, AnsweredQuestions, RightAnswers, Score) VALUES (:User_ID, :Test_ID, "
            ":AttestationDate, :StartTime, :EndTime, 'user', :QuestionsCount, 0, :QuestionsCount, "
            ":RightAnswers, :Score)"),
        {{QStringLiteral("User_ID"), userId},
         {QStringLiteral("Test_ID"), testId},
         {QStringLiteral("AttestationDate"), date},
         {QStringLiteral("StartTime"), QTime(9, 0)},
         {QStringLiteral("EndTime"), QTime(9, 20)},
         {QStringLiteral("QuestionsCount"), questions},
         {QStringLiteral("RightAnswers"), right},
         {QStringLiteral("Score"), score}});
    return db.lastInsertId();
}

// Adds one numbered Protocol row to a session, with score 0 and a fixed answer time. The stored
// answer gets "\r\n" appended, while the protocol test expects the paragraph "Ответ: Килограмм"
// without it. Plus marks the answer as right, which the protocol prints as " / правильно" or " /
// неправильно".
void addProtocolAnswer(int sessionId, int num, const QString& question, const QString& answer, bool plus)
{
    Database::instance().execute(
        QStringLiteral(
            "INSERT INTO Protocol (Attestation_ID, Num, Question, Answer, Plus, Score, AnswerTime) "
            "VALUES (:Attestation_ID, :Num, :Question, :Answer, :Plus, 0, '00:00:12')"),
        {{QStringLiteral("Attestation_ID"), sessionId},
         {QStringLiteral("Num"), num},
         {QStringLiteral("Question"), question},
         {QStringLiteral("Answer"), QString(answer + QStringLiteral("\r\n"))},
         {QStringLiteral("Plus"), plus}});
}

// Events of the reports, not of the logins that come with every run.
int reportEvents()
{
    // Matches any Log event that begins with "Получение " or "Анализ ". Each successful report
    // command is expected to add exactly one such row, and each refused command none. The login
    // events that every run writes do not match either pattern.
    return TestDatabase::count(
        QStringLiteral("SELECT * FROM Log WHERE Event LIKE 'Получение %' OR Event LIKE 'Анализ %'"));
}

// Counts log rows whose Login and Event both equal the given text exactly, so the expected event
// text must match in full.
int loggedEvents(const QString& login, const QString& event)
{
    return TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Login='") + login +
                               QStringLiteral("' AND Event='") + event + u'\'');
}

// The paragraphs in this order, others between them allowed. Compared without the spaces at
// either end: a paragraph of an .odt file drops its leading space.
bool inOrder(const QStringList& lines, const QStringList& wanted, QString* missing)
{
    // Walks the document once with a single cursor. Each wanted line is searched for from where
    // the last match stopped, and the cursor then steps past it, so two equal wanted lines need
    // two separate matching paragraphs. For example, lines [a, x, b] with wanted [a, b] match a at
    // 0 and b at 2 and return true; wanted [b, a] finds b, then runs off the end looking for a,
    // stores "a" in *missing and returns false.
    qsizetype at = 0;
    for (const QString& line : wanted) {
        while (at < lines.size() && lines.at(at).trimmed() != line.trimmed())
            ++at;
        if (at == lines.size()) {
            *missing = line;
            return false;
        }
        ++at;
    }
    return true;
}

} // namespace

// Each test function runs the real command-line tool through CliRun against a fresh database that
// init() builds. It then reads back the written file, the exit status, stdout and stderr, and the
// Log table. Rows whose names begin with "@" or that equal "SESSION" are resolved by expanded()
// only when the command is run.
class TestCliReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void helpOfEachCommand_data();
    void helpOfEachCommand();
    void accountIsChecked_data();
    void accountIsChecked();

    void protocolIsWrittenAndLogged_data();
    void protocolIsWrittenAndLogged();
    void protocolMistakes_data();
    void protocolMistakes();

    void summaryTable_data();
    void summaryTable();
    void summaryMistakes_data();
    void summaryMistakes();

    void statisticsSheet_data();
    void statisticsSheet();
    void analysisDocument();
    void testReportMistakes_data();
    void testReportMistakes();

private:
    // Runs the tool against this test's database and logs in as admin with the shared password by
    // default. Passing an empty login sends no credentials at all.
    CliRun run(const QStringList& command, const QString& login = QStringLiteral("admin"),
               const QString& password = kPassword) const;
    // "@name" stands for a file of that name in the output folder, "SESSION" for the session.
    QStringList expanded(const QStringList& arguments) const;
    // Lists only files, hidden ones included, so an empty list means the command left no file
    // behind. A folder created in the output folder would not show up here.
    QStringList written() const { return QDir(m_out).entryList(QDir::Files | QDir::Hidden); }
    // A refused command says why on stderr, prints nothing, writes no file and logs no event.
    void checkRefused(const CliRun& refused, int status, const QString& message) const
    {
        // The exit status tells the kind of refusal apart. Across the data rows, 2 is used for
        // malformed arguments such as a missing file name, a non-numeric session or a bad date. 1
        // is used for refusals after parsing, such as a wrong password, an unknown session or
        // test, or a file that cannot be saved.
        QCOMPARE(refused.status, status);
        QVERIFY2(refused.err.contains(message), qPrintable(refused.err));
        QCOMPARE(refused.out, QString());
        QCOMPARE(written(), QStringList());
        QCOMPARE(reportEvents(), 0);
    }
    // Writes a names list for --users or --tests into the "lists" folder. It returns the path, or
    // an empty string if the file cannot be opened or written.
    QString writeList(const QString& name, const QString& text) const;
    void addSummarySessions();

    // A new database for each test function: init() creates it and cleanup() drops it, so one
    // row's sessions and log events never reach the next row.
    std::unique_ptr<TestDatabase> m_db;
    // The folder that every "@name" argument points into, and the only folder written() inspects.
    QString m_out;
    // The ids of the three ordinary users who get sessions. addSummarySessions() uses them after
    // init().
    int m_ivanov = 0;
    int m_petrov = 0;
    int m_sidorov = 0;
    // The id of Иванов's physics session. expanded() substitutes it for "SESSION", and the
    // protocol test expects it as "№ %1".
    int m_session = 0;
};

// Builds the shared fixture. It adds six accounts, of which only Иванов, Петров and Сидоров get
// sessions, plus the Физика and Анкета tests with answers and an empty test. It then creates the
// output folder and a separate "lists" folder, so that list files written by writeList() never
// appear in written().
void TestCliReports::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_db->addUser(QStringLiteral("Администратор"), QStringLiteral("admin"), kPassword, QStringLiteral("A"));
    m_db->addUser(QStringLiteral("Методист"), QStringLiteral("editor"), kPassword, QStringLiteral("S"));
    m_ivanov = m_db->addUser(QStringLiteral("Иванов И. И."), QStringLiteral("ivanov"), kPassword);
    m_petrov = m_db->addUser(QStringLiteral("Петров П. П."), QStringLiteral("petrov"), kPassword);
    m_sidorov = m_db->addUser(QStringLiteral("Сидоров С. С."), QStringLiteral("sidorov"), kPassword);
    m_db->addUser(QStringLiteral("Новиков Н. Н."), QStringLiteral("novikov"), kPassword); // took nothing
    m_out = m_db->folder() + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(m_out));
    QVERIFY(QDir().mkpath(m_db->folder() + QStringLiteral("/lists")));

    // A session for the protocol and the statistics, and answers for the analysis.
    const int physics = m_db->addTest(QStringLiteral("Физика"), 1);
    m_db->addQuestion(physics, 1, QStringLiteral("Что тяжелее?"), {{QStringLiteral("Килограмм"), true}});
    // Answers for the physics statistics. The test expects question 1 to show 3 and 75%, and
    // question 2 to show 1 and 50%.
    ReportFixtures::addAnswers(physics, {"1 1 +", "1 1 +", "1 1 +", "1 2", "2 1", "2 1 +"});
    // One session with 2 questions and 1 right, on 02.03.2026. It is the earliest session, so a
    // summary with only --to starts its period on this day.
    m_session = addSession(m_ivanov, physics, QDate(2026, 3, 2), 2, 1);
    addProtocolAnswer(m_session, 1, QStringLiteral("Что тяжелее?"), QStringLiteral("Килограмм"), true);
    addProtocolAnswer(m_session, 2, QStringLiteral("Что легче?"), QStringLiteral("Пух"), false);
    // Test of type 3. The summary rejects that type, but the analysis command accepts it.
    const int survey = m_db->addTest(QStringLiteral("Анкета"), 3);
    m_db->addQuestion(survey, 1, QStringLiteral("Любимый цвет?"),
                      {{QStringLiteral("Красный")}, {QStringLiteral("Синий")}});
    // The expected analysis picks Синий with popularity 66% from these three answers.
    ReportFixtures::addAnswers(survey, {"1 2", "1 2", "1 1"});
    // A type-1 test with no results. Both statistics and analysis must refuse it with the same
    // message they give for an unknown title.
    m_db->addTest(QStringLiteral("Пустой"), 1); // neither sessions nor answers
}

// Destroying the TestDatabase here means the next test function's init() starts from an empty
// database.
void TestCliReports::cleanup()
{
    m_db.reset();
}

CliRun TestCliReports::run(const QStringList& command, const QString& login, const QString& password) const
{
    // The database path always comes first. Credentials follow only when a login is given, which
    // lets the "no login" rows reach the tool's own account check.
    QStringList arguments{QStringLiteral("--database"), m_db->path()};
    if (!login.isEmpty())
        arguments << QStringLiteral("--login") << login << QStringLiteral("--password") << password;
    return CliRun::run(arguments + expanded(command));
}

// Turns "@name" into a path inside m_out, so "@нет/p.docx" points into a subfolder that does not
// exist. Only an argument exactly equal to "SESSION" becomes the session id; every other argument
// passes through unchanged.
QStringList TestCliReports::expanded(const QStringList& arguments) const
{
    QStringList result;
    for (const QString& argument : arguments) {
        if (argument.startsWith(u'@'))
            result << m_out + u'/' + argument.mid(1);
        else if (argument == u"SESSION")
            result << QString::number(m_session);
        else
            result << argument;
    }
    return result;
}

// The path is built before the write, so a failed open or write yields an empty string instead of
// a partial path.
QString TestCliReports::writeList(const QString& name, const QString& text) const
{
    const QString path = m_db->folder() + QStringLiteral("/lists/") + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        return {};
    return path;
}

// Each row gives a command, the usage line its help must start with, and the option column
// entries. Each option entry ends in a tab so that it matches the option's own line and not a
// mention of it in the usage line.
void TestCliReports::helpOfEachCommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("usage");
    QTest::addColumn<QStringList>("options");
    QTest::addRow("protocol") << "protocol"
                              << "protocol SESSION_ID FILE" << QStringList{};
    QTest::addRow("summary")
        << "summary"
        << "summary --type 1|2 FILE [--from DATE --to DATE] [--users FILE] [--tests FILE]"
        << QStringList{"--type 1|2\t", "--from DATE\t", "--to DATE\t", "--users FILE\t", "--tests FILE\t"};
    QTest::addRow("statistics") << "statistics"
                                << "statistics TITLE FILE [--comments]" << QStringList{"--comments\t"};
    QTest::addRow("analysis") << "analysis"
                              << "analysis TITLE FILE" << QStringList{};
}

// Help is run without --database or credentials, so it must succeed with status 0 before any
// account check. The tool's general help must list the command on its own line, indented by two
// spaces and followed by a tab.
void TestCliReports::helpOfEachCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, usage);
    QFETCH(QStringList, options);
    const CliRun help = CliRun::run({command, QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    QVERIFY2(help.out.startsWith(QStringLiteral("Использование: veskora-cli ") + usage + u'\n'),
             qPrintable(help.out));
    QVERIFY2(
        help.out.contains(QStringLiteral("Доступ: нужна учетная запись администратора или продвинутого")),
        qPrintable(help.out));
    for (const QString& option : options)
        QVERIFY2(help.out.contains(option), qPrintable(option));
    const CliRun tool = CliRun::run({QStringLiteral("--help")});
    QVERIFY(tool.out.contains(QStringLiteral("\n  ") + command + u'\t'));
}

// Builds three rows for each of the four commands: no credentials gives status 2, a wrong admin
// password gives 1, and an ordinary user with the right password gives 1. The ordinary-user
// message ends in a full stop, while the no-login row matches the text without it.
void TestCliReports::accountIsChecked_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QList<std::pair<const char*, QStringList>> commands{
        {"protocol", {"protocol", "SESSION", "@out.docx"}},
        {"summary", {"summary", "--type", "1", "@out.xlsx"}},
        {"statistics", {"statistics", "Физика", "@out.xlsx"}},
        {"analysis", {"analysis", "Анкета", "@out.docx"}},
    };
    for (const auto& [name, command] : commands) {
        QTest::addRow("%s, no login", name)
            << command << ""
            << "" << 2 << "нужна учетная запись администратора или продвинутого пользователя";
        QTest::addRow("%s, wrong password", name) << command << "admin"
                                                  << "wrong" << 1 << "Нет доступа!";
        QTest::addRow("%s, ordinary user", name)
            << command << "ivanov" << kPassword << 1
            << "нужна учетная запись администратора или продвинутого пользователя.";
    }
}

// Checks the same things as checkRefused() except stdout. No file may be written and no report
// event logged for any of the three refusals.
void TestCliReports::accountIsChecked()
{
    QFETCH(QStringList, command);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(QString, message);
    const CliRun refused = run(command, login, password);
    QCOMPARE(refused.status, status);
    QVERIFY2(refused.err.contains(message), qPrintable(refused.err));
    QCOMPARE(written(), QStringList());
    QCOMPARE(reportEvents(), 0);
}

// The same protocol in three formats. The pdf is checked only by its signature, and the other two
// are read back paragraph by paragraph.
void TestCliReports::protocolIsWrittenAndLogged_data()
{
    QTest::addColumn<QString>("file");
    QTest::addRow("docx") << "Протокол.docx";
    QTest::addRow("odt") << "Протокол.odt";
    QTest::addRow("pdf") << "Протокол.pdf";
}

// Runs as editor, not admin, and checks that the event is logged under that login. Exactly one
// file must appear, named as requested.
void TestCliReports::protocolIsWrittenAndLogged()
{
    QFETCH(QString, file);
    // An advanced user may read results as well.
    const CliRun done =
        run({QStringLiteral("protocol"), QStringLiteral("SESSION"), u'@' + file}, QStringLiteral("editor"));
    QCOMPARE(done.err, QString());
    QCOMPARE(done.status, 0);
    QCOMPARE(written(), QStringList{file});
    const QString path = m_out + u'/' + file;
    if (file.endsWith(QStringLiteral(".pdf"))) {
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // "%PDF-" is the standard opening of a PDF file. The content check stops here because
        // FileReader is only used for the other formats.
        QVERIFY(pdf.read(5) == "%PDF-");
    } else {
        const QStringList lines = FileReader::lines(path);
        QFile::copy(path, QStringLiteral("/tmp/clirep/") + file);
        QString missing;
        // The paragraphs must appear in this order, with anything allowed between them. Both
        // answers, their marks and the totals come from the session made in init(): 1 right out of
        // 2 gives "Процент правильных ответов: 50%".
        QVERIFY2(inOrder(lines,
                         {"Протокол тестирования", QStringLiteral("№ %1").arg(m_session),
                          "Пользователь: Иванов И. И.", "Наименование теста: Физика",
                          "Вид тестирования: Аттестация", "Дата прохождения: 02.03.2026",
                          "Всего ответов: 2 (из них правильных: 1)", "Процент правильных ответов: 50%",
                          "1. Что тяжелее?", "Ответ: Килограмм", " / правильно", "2. Что легче?",
                          "Ответ: Пух", " / неправильно"},
                         &missing),
                 qPrintable(missing + QStringLiteral(" in:\n") + lines.join(u'\n')));
    }
    QCOMPARE(loggedEvents(QStringLiteral("editor"),
                          QStringLiteral(
                              "Получение протокола тестирования пользователя Иванов И. И. по тесту Физика")),
             1);
    // Exactly one report event in total, so the command logs nothing beyond the protocol event
    // above.
    QCOMPARE(reportEvents(), 1);
}

// Malformed session numbers, including 0, are rejected with status 2 before any lookup. The
// unknown id 999, an unknown extension and a missing folder are refused with status 1. The save
// errors name only the file, not its folder.
void TestCliReports::protocolMistakes_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addRow("not a number") << QStringList{"protocol", "первый", "@p.docx"} << 2
                                  << "Неверный номер сеанса тестирования: первый";
    QTest::addRow("zero") << QStringList{"protocol", "0", "@p.docx"} << 2
                          << "Неверный номер сеанса тестирования: 0";
    QTest::addRow("no such session") << QStringList{"protocol", "999", "@p.docx"} << 1
                                     << "Сеанс тестирования № 999 не найден.";
    QTest::addRow("unknown format")
        << QStringList{"protocol", "SESSION", "@p.txt"} << 1
        << "Ошибка: Не удалось сохранить файл «p.txt»: неизвестный формат документа";
    QTest::addRow("no such folder") << QStringList{"protocol", "SESSION", "@нет/p.docx"} << 1
                                    << "Ошибка: Не удалось сохранить файл «p.docx»: папка не существует";
    QTest::addRow("no file named") << QStringList{"protocol", "SESSION"} << 2 << "Неверное число аргументов.";
}

void TestCliReports::protocolMistakes()
{
    QFETCH(QStringList, command);
    QFETCH(int, status);
    QFETCH(QString, message);
    checkRefused(run(command), status, message);
}

// Adds the sessions the summary tests read. Иванов takes Охрана труда twice (2 of 4, then 3 of 4
// right), Петров takes Электробезопасность once (4 of 4), and Сидоров takes only the scored type-2
// test with score 7. Пожарная безопасность exists but has no session.
void TestCliReports::addSummarySessions()
{
    const int labour = m_db->addTest(QStringLiteral("Охрана труда"), 1);
    const int electric = m_db->addTest(QStringLiteral("Электробезопасность"), 1);
    m_db->addTest(QStringLiteral("Пожарная безопасность"), 1); // nobody took it
    const int points = m_db->addTest(QStringLiteral("Баллы"), 2);
    addSession(m_ivanov, labour, QDate(2026, 4, 10), 4, 2);
    addSession(m_ivanov, labour, QDate(2026, 5, 4), 4, 3);
    addSession(m_petrov, electric, QDate(2026, 4, 20), 4, 4);
    addSession(m_sidorov, points, QDate(2026, 5, 5), 3, 0, 7);
}

// Each row gives the command options, optional list file contents, the expected rows from the
// header on, a text that the notes part must contain, and the sheet name. Each expected cell is
// the user's latest session in the period. An empty line stands for a blank row, and trailing
// empty cells do not appear.
void TestCliReports::summaryTable_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("usersList");
    QTest::addColumn<QString>("testsList");
    QTest::addColumn<QStringList>("lines"); // from the header row on
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("sheetName");

    // Without options: every ordinary user who took a test (Сидоров only a scored one; Новиков
    // none) and every attestation test taken (Физика in March), each cell the latest session.
    QTest::addRow("what the window offers")
        << QStringList{"--type", "1"} << QString() << QString()
        << QStringList{"№\tПользователь\tОхрана труда\tФизика\tЭлектробезопасность",
                       "1\tИванов И. И.\t75%\t50%",
                       "2\tПетров П. П.\t\t\t100%",
                       "3\tСидоров С. С.",
                       "",
                       "",
                       "\tСредний %\t75%\t50%\t100%"}
        << "Дата тестирования: 04.05.2026"
        << "Аттестация";
    // With only --from, the period ends on 05.05.2026, the scored session's date, not on the last
    // attestation day. Only the labour session of 04.05.2026 falls inside, so Иванов's latest
    // result is 75%.
    QTest::addRow("from a day to the last session")
        << QStringList{"--type", "1", "--from", "2026-05-01"} << QString() << QString()
        << QStringList{"№\tПользователь\tОхрана труда\tФизика\tЭлектробезопасность",
                       "1\tИванов И. И.\t75%",
                       "2\tПетров П. П.",
                       "3\tСидоров С. С.",
                       "",
                       "",
                       "\tСредний %\t75%"}
        << "Нет результата в период с 01.05.2026 по 05.05.2026"
        << "Аттестация";
    // With only --to, the period starts on 02.03.2026, the physics session's date. The later
    // labour session falls outside, so the labour cell becomes the earlier 50%.
    QTest::addRow("from the first session to a day")
        << QStringList{"--type", "1", "--to", "2026-04-30"} << QString() << QString()
        << QStringList{"№\tПользователь\tОхрана труда\tФизика\tЭлектробезопасность",
                       "1\tИванов И. И.\t50%\t50%",
                       "2\tПетров П. П.\t\t\t100%",
                       "3\tСидоров С. С.",
                       "",
                       "",
                       "\tСредний %\t50%\t50%\t100%"}
        << "Нет результата в период с 02.03.2026 по 30.04.2026"
        << "Аттестация";
    // Only Петров's session of 20.04.2026 falls within 15–30 April. Иванов's row therefore stays
    // empty, and the average row keeps the two empty cells before 100%.
    QTest::addRow("both ends") << QStringList{"--type", "1", "--from", "2026-04-15", "--to", "2026-04-30"}
                               << QString() << QString()
                               << QStringList{"№\tПользователь\tОхрана труда\tФизика\tЭлектробезопасность",
                                              "1\tИванов И. И.",
                                              "2\tПетров П. П.\t\t\t100%",
                                              "3\tСидоров С. С.",
                                              "",
                                              "",
                                              "\tСредний %\t\t\t100%"}
                               << "Нет результата в период с 15.04.2026 по 30.04.2026"
                               << "Аттестация";
    // The lists choose; the rows and columns keep the window's order, blank lines are skipped.
    QTest::addRow("lists in the window's order")
        << QStringList{"--type", "1"} << "Сидоров С. С.\n\nИванов И. И.\n"
        << "\xEF\xBB\xBFЭлектробезопасность\r\nОхрана труда\r\n"
        << QStringList{"№\tПользователь\tОхрана труда\tЭлектробезопасность",
                       "1\tИванов И. И.\t75%",
                       "2\tСидоров С. С.",
                       "",
                       "",
                       "\tСредний %\t75%"}
        << "Дата тестирования: 04.05.2026"
        << "Аттестация";
    // Type 2 shows scores instead of percentages. Only Сидоров has a score, so the average is 7
    // and the date note is that session's day.
    QTest::addRow("scored tests") << QStringList{"--type", "2"} << QString() << QString()
                                  << QStringList{"№\tПользователь\tБаллы",
                                                 "1\tИванов И. И.",
                                                 "2\tПетров П. П.",
                                                 "3\tСидоров С. С.\t7",
                                                 "",
                                                 "",
                                                 "\tСредний балл\t7"}
                                  << "Дата тестирования: 05.05.2026"
                                  << "Начисление баллов";
}

// Adds the summary sessions before running, then writes each list only when the row gives one. A
// null QString means no option, while an empty list text would still be written.
void TestCliReports::summaryTable()
{
    QFETCH(QStringList, options);
    QFETCH(QString, usersList);
    QFETCH(QString, testsList);
    QFETCH(QStringList, lines);
    QFETCH(QString, note);
    QFETCH(QString, sheetName);
    addSummarySessions();
    QStringList command{QStringLiteral("summary"), QStringLiteral("@Сводная.xlsx")};
    command += options;
    if (!usersList.isNull())
        command << QStringLiteral("--users") << writeList(QStringLiteral("users.txt"), usersList);
    if (!testsList.isNull())
        command << QStringLiteral("--tests") << writeList(QStringLiteral("tests.txt"), testsList);

    const CliRun done = run(command);
    QCOMPARE(done.err, QString());
    QCOMPARE(done.status, 0);
    QCOMPARE(written(), QStringList{QStringLiteral("Сводная.xlsx")});
    const QString path = m_out + QStringLiteral("/Сводная.xlsx");
    const QStringList read = FileReader::lines(path);
    // Only the title's prefix is compared, because the first row continues with text this test
    // does not fix. Every following row is compared in full.
    QVERIFY2(read.value(0).startsWith(QStringLiteral("Сводная таблица результатов тестирования ")),
             qPrintable(read.value(0)));
    QCOMPARE(read.mid(1), lines);
    const ZipArchive archive(path);
    // The sheet name is checked in the workbook part of the xlsx package, and the note in its
    // first comments part.
    QVERIFY(archive.read(QStringLiteral("xl/workbook.xml"))
                .contains(QString(u"<sheet name=\"" + sheetName).toUtf8()));
    const QString notes = QString::fromUtf8(archive.read(QStringLiteral("xl/comments1.xml")));
    QVERIFY2(notes.contains(note), qPrintable(notes));
    QCOMPARE(loggedEvents(QStringLiteral("admin"), QStringLiteral("Получение сводной таблицы результатов")),
             1);
}

// Each row gives the command with its options, optional list contents, and the expected status and
// message. All rows add the summary sessions, so every name tested here exists in the database.
void TestCliReports::summaryMistakes_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("usersList");
    QTest::addColumn<QString>("testsList");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    // Puts the file name before --type. The reference rows show that options may come before or
    // after the file name.
    const QStringList type1{"summary", "@s.xlsx", "--type", "1"};
    QTest::addRow("no type") << QStringList{"summary", "@s.xlsx"} << QString() << QString() << 2
                             << "Не указан вид тестов: --type 1";
    QTest::addRow("surveys have no table") << QStringList{"summary", "@s.xlsx", "--type", "3"} << QString()
                                           << QString() << 2 << "Неверный вид тестов: 3";
    QTest::addRow("date not ISO") << type1 + QStringList{"--from", "01.05.2026"} << QString() << QString()
                                  << 2 << "Неверная дата --from: 01.05.2026 (нужна ГГГГ-ММ-ДД).";
    // A well-formed but impossible date is refused like a badly formatted one, with status 2.
    QTest::addRow("no such day") << type1 + QStringList{"--to", "2026-02-30"} << QString() << QString() << 2
                                 << "Неверная дата --to: 2026-02-30";
    QTest::addRow("period the wrong way round")
        << type1 + QStringList{"--from", "2026-05-01", "--to", "2026-04-01"} << QString() << QString() << 2
        << "Ошибка: Временной период тестирования задан неверно.";
    // A list is refused as soon as one name is unknown, and the message names only that one. The
    // rows below show that Новиков, who took nothing, and the administrator count as unknown, just
    // like a name that does not exist.
    QTest::addRow("unknown user")
        << type1 << "Иванов И. И.\nКузнецов К. К.\n"
        << QString() << 1
        << "Нет такого пользователя среди обычных пользователей, проходивших тесты: "
           "Кузнецов К. К.";
    QTest::addRow("user who took nothing")
        << type1 << "Новиков Н. Н." << QString() << 1 << "проходивших тесты: Новиков Н. Н.";
    QTest::addRow("administrator") << type1 << "Администратор" << QString() << 1
                                   << "проходивших тесты: Администратор";
    // Баллы exists and has a session but is type 2, so a type-1 summary does not offer it.
    QTest::addRow("test of the other type")
        << type1 << QString() << "Баллы" << 1 << "Нет такого теста среди пройденных тестов этого вида: Баллы";
    QTest::addRow("test nobody took")
        << type1 << QString() << "Пожарная безопасность" << 1 << "этого вида: Пожарная безопасность";
    // A list of only blank lines leaves no users after the blank lines are skipped. This is
    // refused with the general "at least one user and one test" message, not as an unknown name.
    QTest::addRow("empty list")
        << type1 << "\n\n"
        << QString() << 1
        << "Ошибка: Для получения сводной таблицы результатов необходимо указать по крайней "
           "мере одного пользователя и один тест.";
    // An unreadable list is refused with status 1, and the message only has to mention the file's
    // name.
    QTest::addRow("unreadable list") << type1 + QStringList{"--tests", "/nonexistent/tests.txt"} << QString()
                                     << QString() << 1 << "tests.txt";
    QTest::addRow("not a sheet") << QStringList{"summary", "@s.docx", "--type", "1"} << QString() << QString()
                                 << 1
                                 << "Ошибка: Не удалось сохранить файл «s.docx»: неизвестный формат таблицы";
    QTest::addRow("no such folder") << QStringList{"summary", "@нет/s.xlsx", "--type", "1"} << QString()
                                    << QString() << 1 << "«s.xlsx»: папка не существует";
    QTest::addRow("no file named") << QStringList{"summary", "--type", "1"} << QString() << QString() << 2
                                   << "Неверное число аргументов.";
}

// The setup is the same as in summaryTable(), but every row must be refused with nothing printed,
// written or logged.
void TestCliReports::summaryMistakes()
{
    QFETCH(QStringList, options);
    QFETCH(QString, usersList);
    QFETCH(QString, testsList);
    QFETCH(int, status);
    QFETCH(QString, message);
    addSummarySessions();
    QStringList command = options;
    if (!usersList.isNull())
        command << QStringLiteral("--users") << writeList(QStringLiteral("users.txt"), usersList);
    if (!testsList.isNull())
        command << QStringLiteral("--tests") << writeList(QStringLiteral("tests.txt"), testsList);
    checkRefused(run(command), status, message);
}

// The same statistics sheet with and without --comments.
void TestCliReports::statisticsSheet_data()
{
    QTest::addColumn<bool>("comments");
    QTest::addRow("plain") << false;
    QTest::addRow("with notes") << true;
}

// Reads back the physics statistics. The first row holds the title, the rows at index 2 and 3
// start with the question number, its count and its percentage, and the row at index 5 holds the
// total. lines.value() returns an empty string for a missing row, so a short sheet fails the
// comparison instead of crashing.
void TestCliReports::statisticsSheet()
{
    QFETCH(bool, comments);
    QStringList command{QStringLiteral("statistics"), QStringLiteral("Физика"),
                        QStringLiteral("@Статистика.xlsx")};
    if (comments)
        command << QStringLiteral("--comments");
    const CliRun done = run(command);
    QCOMPARE(done.err, QString());
    QCOMPARE(done.status, 0);
    const QString path = m_out + QStringLiteral("/Статистика.xlsx");
    const QStringList lines = FileReader::lines(path);
    QCOMPARE(lines.value(0), QStringLiteral("Статистика ответов Тест \"Физика\""));
    QVERIFY2(lines.value(2).startsWith(QStringLiteral("1\t3\t75%")), qPrintable(lines.value(2)));
    QVERIFY2(lines.value(3).startsWith(QStringLiteral("2\t1\t50%")), qPrintable(lines.value(3)));
    QCOMPARE(lines.value(5).trimmed(), QStringLiteral("Количество тестирований: 4"));
    const ZipArchive archive(path);
    // The comments part must exist exactly when --comments is given, and it must then contain the
    // question text.
    QCOMPARE(archive.contains(QStringLiteral("xl/comments1.xml")), comments);
    if (comments)
        QVERIFY(QString::fromUtf8(archive.read(QStringLiteral("xl/comments1.xml")))
                    .contains(QStringLiteral("Что тяжелее?")));
    QCOMPARE(
        loggedEvents(QStringLiteral("admin"), QStringLiteral("Получение статистики ответов по тесту Физика")),
        1);
    QCOMPARE(reportEvents(), 1);
}

// Runs the analysis of the survey and compares its first six paragraphs exactly, including the
// blank third one and the two-digit question number.
void TestCliReports::analysisDocument()
{
    const CliRun done =
        run({QStringLiteral("analysis"), QStringLiteral("Анкета"), QStringLiteral("@Анализ.docx")});
    QCOMPARE(done.err, QString());
    QCOMPARE(done.status, 0);
    const QStringList lines = FileReader::lines(m_out + QStringLiteral("/Анализ.docx"));
    // Синий is expected as the most chosen answer, with popularity 66%, for two of the three
    // answers.
    QCOMPARE(lines.mid(0, 6),
             (QStringList{"Анализ результатов тестирования", "Анкета", "", "01. Любимый цвет?",
                          "Популярный ответ: Синий", "Популярность: 66%."}));
    QCOMPARE(loggedEvents(QStringLiteral("admin"), QStringLiteral("Анализ результатов по тесту Анкета")), 1);
    QCOMPARE(reportEvents(), 1);
}

// Both report commands share one "no test with results" message. It is used for a title that does
// not exist and for the empty test alike.
void TestCliReports::testReportMistakes_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QString noTest = QStringLiteral("Нет теста \"%1\" среди тестов с результатами.");
    QTest::addRow("statistics, unknown title")
        << QStringList{"statistics", "Химия", "@s.xlsx"} << 1 << noTest.arg("Химия");
    QTest::addRow("statistics, nobody took it")
        << QStringList{"statistics", "Пустой", "@s.xlsx"} << 1 << noTest.arg("Пустой");
    QTest::addRow("analysis, unknown title")
        << QStringList{"analysis", "Химия", "@a.docx"} << 1 << noTest.arg("Химия");
    QTest::addRow("analysis, no answers")
        << QStringList{"analysis", "Пустой", "@a.docx"} << 1 << noTest.arg("Пустой");
    QTest::addRow("statistics, not a sheet")
        << QStringList{"statistics", "Физика", "@s.docx"} << 1 << "«s.docx»: неизвестный формат таблицы";
    QTest::addRow("analysis, not a document")
        << QStringList{"analysis", "Анкета", "@a.xlsx"} << 1 << "«a.xlsx»: неизвестный формат документа";
    QTest::addRow("analysis, no such folder")
        << QStringList{"analysis", "Анкета", "@нет/a.docx"} << 1 << "«a.docx»: папка не существует";
    QTest::addRow("statistics, no file named")
        << QStringList{"statistics", "Физика"} << 2 << "Неверное число аргументов.";
    // The analysis command rejects --comments as an argument error with status 2, while the
    // statistics command accepts it.
    QTest::addRow("analysis has no notes") << QStringList{"analysis", "Анкета", "@a.docx", "--comments"} << 2
                                           << "Команда analysis не принимает параметр --comments";
}

// Every row goes through checkRefused(), so a refused report must also leave no file and no report
// event.
void TestCliReports::testReportMistakes()
{
    QFETCH(QStringList, command);
    QFETCH(int, status);
    QFETCH(QString, message);
    checkRefused(run(command), status, message);
}

// The tests run with a core application and no GUI, because they only start processes and read
// files and the database.
QTEST_GUILESS_MAIN(TestCliReports)
#include "tst_cli_reports.moc"
