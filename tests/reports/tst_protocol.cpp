// The results browser's data and the protocol document of a session: the facts, the answers with
// their verdicts and points, the scales, the written file and the event.
#include "foundation/eventlog.h"
#include "platform/database/database.h"
#include "platform/office/textdocument.h"
#include "platform/office/ziparchive.h"
#include "platform/system/progress.h"
#include "reports/protocol.h"
#include "reports/results.h"
#include "support/fakemessages.h"
#include "support/privatetemp.h"
#include "support/recordingprogress.h"
#include "support/officesuite.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

namespace {

/// One test session as a test writes it; counts left out stay null, as in a session the
/// program never finished.
struct SessionRow
{
    QDate date{2026, 5, 6};
    QTime start{9, 15, 30};
    // Held in a QVariant, unlike the start time, so that a test can clear it to null. The protocol
    // then shows midnight as the end time.
    QVariant end = QTime(9, 40, 5);
    QString windowsUser = QStringLiteral("ivanov");
    int questionsCount = 4;
    int timeLimit = 20;
    // answered, right and score are QVariant for the same reason. When they are null, the protocol
    // leaves the counts empty and shows a 0% share. score is 0 by default, so a scored session
    // shows 0 points unless a test sets it.
    QVariant answered = 4;
    QVariant right = 3;
    QVariant score = 0;
};

// Writes one Attestation row for the given user and test, binding every field of row by name, and
// returns the new row's id. Every protocol and results call in these tests takes that id as the
// session. The default row is a finished attestation of 4 questions with 3 right.
int addSession(int userId, int testId, const SessionRow& row = {})
{
    Database& db = Database::instance();
    db.execute(QStringLiteral(
                   "INSERT INTO Attestation (User_ID, Test_ID, AttestationDate, StartTime, EndTime, "
                   "WindowsUsername, QuestionsCount, TimeLimit, AnsweredQuestions, RightAnswers, Score) "
                   "VALUES (:User_ID, :Test_ID, :AttestationDate, :StartTime, :EndTime, :WindowsUsername, "
                   ":QuestionsCount, :TimeLimit, :AnsweredQuestions, :RightAnswers, :Score)"),
               {{QStringLiteral("User_ID"), userId},
                {QStringLiteral("Test_ID"), testId},
                {QStringLiteral("AttestationDate"), row.date},
                {QStringLiteral("StartTime"), row.start},
                {QStringLiteral("EndTime"), row.end},
                {QStringLiteral("WindowsUsername"), row.windowsUser},
                {QStringLiteral("QuestionsCount"), row.questionsCount},
                {QStringLiteral("TimeLimit"), row.timeLimit},
                {QStringLiteral("AnsweredQuestions"), row.answered},
                {QStringLiteral("RightAnswers"), row.right},
                {QStringLiteral("Score"), row.score}});
    // Read straight after the insert so that the id returned is this row's.
    return db.lastInsertId();
}

// As the test window records an answer: the chosen texts each end with a line break.
void addAnswer(int sessionId, int num, const QString& question, const QString& answer, bool plus, int score)
{
    // The verdict under each answer follows plus for an attestation and the per-answer score for a
    // scored test. Every answer gets the same answer time.
    Database::instance().execute(
        QStringLiteral(
            "INSERT INTO Protocol (Attestation_ID, Num, Question, Answer, Plus, Score, AnswerTime) "
            "VALUES (:Attestation_ID, :Num, :Question, :Answer, :Plus, :Score, :AnswerTime)"),
        {{QStringLiteral("Attestation_ID"), sessionId},
         {QStringLiteral("Num"), num},
         {QStringLiteral("Question"), question},
         {QStringLiteral("Answer"), QString(answer + QStringLiteral("\r\n"))},
         {QStringLiteral("Plus"), plus},
         {QStringLiteral("Score"), score},
         {QStringLiteral("AnswerTime"), QTime(0, 0, 12)}});
}

// One band of a scale. from and to are both inclusive, as the "on a lower bound" and "on an upper
// bound" rows show. text is the result shown under the scale's value when the value falls inside
// the band.
struct Range
{
    int from;
    int to;
    QString text;
};

// Inserts the scale's header into ScaleList, then each range into Scale under the new id. With an
// empty list the scale has no bands, so its value is shown with no result text under it.
void addScale(int testId, const QString& name, const QString& formula, const QList<Range>& ranges)
{
    Database& db = Database::instance();
    db.execute(
        QStringLiteral("INSERT INTO ScaleList (Test_ID, Name, Formula) VALUES (:Test_ID, :Name, :Formula)"),
        {{QStringLiteral("Test_ID"), testId},
         {QStringLiteral("Name"), name},
         {QStringLiteral("Formula"), formula}});
    // Must be taken before the loop, because each Scale insert would move the last insert id.
    const int scale = db.lastInsertId();
    for (const Range& range : ranges)
        db.execute(QStringLiteral("INSERT INTO Scale (ScaleList_ID, FromValue, ToValue, ResultText) "
                                  "VALUES (:ScaleList_ID, :FromValue, :ToValue, :ResultText)"),
                   {{QStringLiteral("ScaleList_ID"), scale},
                    {QStringLiteral("FromValue"), range.from},
                    {QStringLiteral("ToValue"), range.to},
                    {QStringLiteral("ResultText"), range.text}});
}

/// Each paragraph as a line: bold text between "*", blue text between "{" and "}", red text
/// between "[" and "]".
QStringList marked(const TextDocument& document)
{
    // Builds one line per block and wraps each fragment by its format, colour first and bold
    // second. A bold blue fragment therefore reads *{...}* and a bold red one *[...]*.
    QStringList lines;
    for (QTextBlock block = document.document()->begin(); block.isValid(); block = block.next()) {
        QString line;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QString text = it.fragment().text();
            const QColor color = format.foreground().color();
            // Only exact blue and exact red are marked. Any other colour, black included, passes
            // through as plain text.
            if (color == QColor(Qt::blue))
                text = u'{' + text + u'}';
            else if (color == QColor(Qt::red))
                text = u'[' + text + u']';
            // Weights heavier than bold count as bold too.
            if (format.fontWeight() >= QFont::Bold)
                text = u'*' + text + u'*';
            line += text;
        }
        // Removing "**" merges neighbouring bold fragments into one starred run. For example
        // "*a**b*" becomes "*ab*", and an empty bold fragment disappears.
        lines.append(line.replace(QStringLiteral("**"), QString()));
    }
    return lines;
}

// Writes the session's protocol into a fresh TextDocument and returns its paragraphs in the marked
// form. This lets a test compare text and emphasis in one QCOMPARE.
QStringList protocolLines(int sessionId)
{
    TextDocument document;
    SessionProtocol::write(document, sessionId);
    return marked(document);
}

// The paragraphs from the one that starts with the text, up to the end.
QStringList linesFrom(const QStringList& lines, const QString& start)
{
    // The first paragraph that matches wins. If none matches, a single line naming the missing
    // start is returned, so a failing comparison shows which paragraph was absent rather than an
    // empty list.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).startsWith(start))
            return lines.mid(i);
    return {QStringLiteral("(no line starts with \"%1\")").arg(start)};
}

} // namespace

// Both types travel through QTest data columns, which need them declared as meta types.
Q_DECLARE_METATYPE(SessionRow)
Q_DECLARE_METATYPE(QList<Range>)

class TestProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // initTestCase runs once for the class; init and cleanup run around each test function and
    // around each of its data rows.
    void initTestCase();
    void init();
    void cleanup();

    void usersAndSessions();
    // Each *_data slot feeds named rows to the test slot of the same name, which reads them with
    // QFETCH.
    void information_data();
    void information();
    void wholeAttestationProtocol();
    void headerFormatting();
    void headerFacts_data();
    void headerFacts();
    void scoredAnswers_data();
    void scoredAnswers();
    void surveyAnswersHaveNoVerdict();
    void scales_data();
    void scales();
    void withoutScalesTheDocumentEndsAfterTheAnswers();
    void formulasReachPastAThousandAnswers();
    void progressAdvancesPerAnswer();
    void shownFileAndEvent();
    void failureToShowLogsNothing();
    void officeSuitePrintsTheProtocol();

private:
    // A fresh test database for each test function, so ids and rows never carry over between
    // tests.
    std::unique_ptr<TestDatabase> m_db;
    // Records the message boxes the code under test shows, checked through shown and last().
    std::unique_ptr<FakeMessages> m_messages;
    // Id of the ordinary user that init adds anew for each test.
    int m_ivanov = 0;
};

void TestProtocol::initTestCase()
{
    // The program runs with the Russian formats whatever the workstation's language.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

// The database must exist before addUser is called. The login set here is the one the Log row in
// shownFileAndEvent is checked against.
void TestProtocol::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    EventLog::setLogin(QStringLiteral("admin"));
    m_ivanov = m_db->addUser(QStringLiteral("Иванов Иван"), QStringLiteral("ivanov"), QStringLiteral("1"));
}

// Releases the fakes in reverse order of their creation in init.
void TestProtocol::cleanup()
{
    m_messages.reset();
    m_db.reset();
}

void TestProtocol::usersAndSessions()
{
    const int petrova =
        m_db->addUser(QStringLiteral("Петрова Мария"), QStringLiteral("petrova"), QStringLiteral("1"));
    m_db->addUser(QStringLiteral("Ёлкин Олег"), QStringLiteral("elkin"), QStringLiteral("1"));
    // The fourth argument "S" or "A" marks users that are not ordinary, since both are missing
    // from the ordinaryUsers list checked below.
    const int editor = m_db->addUser(QStringLiteral("Автор Тестов"), QStringLiteral("author"),
                                     QStringLiteral("1"), QStringLiteral("S"));
    const int admin = m_db->addUser(QStringLiteral("Админ"), QStringLiteral("boss"), QStringLiteral("1"),
                                    QStringLiteral("A"));
    // The second argument is the test type. As the protocol lines show, 1 is Аттестация, 2 is
    // Начисление баллов and 3 is Опрос.
    const int safety = m_db->addTest(QStringLiteral("Охрана труда"), 1);
    const int market = m_db->addTest(QStringLiteral("Ёмкость рынка"), 2);
    const int gone = m_db->addTest(QStringLiteral("Удалённый"), 1);
    // One row is reused with changing dates. The two same-day sessions share a date, so their
    // order can only come from which one was added later.
    SessionRow row;
    row.date = QDate(2026, 3, 1);
    const int oldest = addSession(petrova, safety, row);
    row.date = QDate(2026, 4, 2);
    const int sameDayFirst = addSession(petrova, safety, row);
    const int sameDaySecond = addSession(petrova, market, row);
    row.date = QDate(2026, 4, 1);
    // Added after the later-dated sessions, so the listing must be ordered by date rather than by
    // insertion.
    const int middle = addSession(petrova, gone, row);
    addSession(editor, safety);
    addSession(admin, safety);
    // Deleting the test after its session exists leaves an Attestation row whose test is gone.
    // Results::sessions must still list that row.
    Database::instance().execute(QStringLiteral("DELETE FROM Tests WHERE ID=:ID"),
                                 {{QStringLiteral("ID"), gone}});

    // Ordinary users only, with or without sessions, in the Russian order (Ё beside Е).
    QCOMPARE(Results::ordinaryUsers(),
             (QStringList{QStringLiteral("Ёлкин Олег"), QStringLiteral("Иванов Иван"),
                          QStringLiteral("Петрова Мария")}));

    // Each entry is rendered as id, ISO date and title, so one comparison checks order, ids and
    // titles together.
    QStringList listed;
    for (const SessionEntry& s : Results::sessions(QStringLiteral("Петрова Мария")))
        listed << QStringLiteral("%1 %2 %3").arg(s.id).arg(s.date.toString(Qt::ISODate), s.title);
    // Newest date first, the later session first within a day; a session of a deleted test
    // keeps its place without a title.
    QCOMPARE(listed, (QStringList{QStringLiteral("%1 2026-04-02 Ёмкость рынка").arg(sameDaySecond),
                                  QStringLiteral("%1 2026-04-02 Охрана труда").arg(sameDayFirst),
                                  QStringLiteral("%1 2026-04-01 ").arg(middle),
                                  QStringLiteral("%1 2026-03-01 Охрана труда").arg(oldest)}));
    // A user with no sessions and a name that no user has both give an empty list.
    QVERIFY(Results::sessions(QStringLiteral("Иванов Иван")).isEmpty());
    QVERIFY(Results::sessions(QStringLiteral("Никто")).isEmpty());

    // Fixed texts of the browser: the line for an empty list, the count line with its number, and
    // the loading line.
    QCOMPARE(Results::noSessionsText(), QStringLiteral("Нет элементов для отображения"));
    QCOMPARE(Results::countText(4),
             QStringLiteral("Количество сеансов тестирования у выбранного пользователя: 4"));
    QCOMPARE(Results::loadingText(), QStringLiteral("Загрузка списка сеансов тестирования..."));
}

void TestProtocol::information_data()
{
    // type picks the test type, finished clears the end time and counts when false, and tail is
    // what informationLines must return after the user and test lines.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QStringList>("tail");

    // Lines shared by every type. The ampersand of the account name set in information() comes
    // back as &amp;, so informationLines escapes user text into HTML.
    const QStringList facts{"<br>", "<b>Дата прохождения:</b> 06.05.2026<br>",
                            "<b>Время начала тестирования:</b> 09:15:30<br>",
                            "<b>Время завершения тестирования:</b> 09:40:05<br>",
                            "<b>Имя учетной записи пользователя:</b> ivanov &amp; co<br><br>"};
    // An attestation adds the right count, a scored test the points (17, set in information()),
    // and a survey only the question count.
    QTest::addRow("attestation") << 1 << true
                                 << QStringList{"<b>Вид:</b> Аттестация<br>"} + facts +
                                        QStringList{"<b>Всего вопросов:</b> 4<br>",
                                                    "<b>Правильных ответов:</b> 3<br>"};
    QTest::addRow("scored") << 2 << true
                            << QStringList{"<b>Вид:</b> Начисление баллов<br>"} + facts +
                                   QStringList{"<b>Всего вопросов:</b> 4<br>",
                                               "<b>Количество баллов:</b> 17<br>"};
    QTest::addRow("survey") << 3 << true
                            << QStringList{"<b>Вид:</b> Опрос<br>"} + facts +
                                   QStringList{"<b>Всего вопросов:</b> 4<br>"};
    // A type no test has gets no Вид line and no counts, only the shared facts.
    QTest::addRow("a type no test has") << 9 << true << facts;
    // Never finished: no end time (midnight shows) and no counts.
    QStringList unfinished = facts;
    // Index 3 of facts is the end-time line, which shows midnight when the end is null.
    unfinished[3] = "<b>Время завершения тестирования:</b> 00:00:00<br>";
    QTest::addRow("unfinished attestation")
        << 1 << false
        << QStringList{"<b>Вид:</b> Аттестация<br>"} + unfinished +
               QStringList{"<b>Всего вопросов:</b> 4<br>", "<b>Правильных ответов:</b> <br>"};
}

void TestProtocol::information()
{
    QFETCH(int, type);
    QFETCH(bool, finished);
    QFETCH(QStringList, tail);
    // The angle brackets in the name check escaping; they must come back as &lt; and &gt;.
    const int test = m_db->addTest(QStringLiteral("Охрана <труда>"), type);
    SessionRow row;
    row.windowsUser = QStringLiteral("ivanov & co");
    row.score = 17;
    // One chained assignment sets the end and all three counts to a null QVariant.
    if (!finished)
        row.end = row.answered = row.right = row.score = QVariant();
    // found separates a stored session from a missing one, and the lines are checked only once it
    // holds.
    const SessionFacts facts = Results::session(addSession(m_ivanov, test, row));
    QVERIFY(facts.found);

    // The user line comes first, in blue through a FONT tag, followed by the escaped test name.
    const QStringList expected = QStringList{"<FONT color=\"#0000FF\">Иванов Иван</FONT><br>",
                                             "<b>Тест:</b> Охрана &lt;труда&gt;<br>"} +
                                 tail;
    QCOMPARE(Results::informationLines(facts), expected);
    // informationEvent formats the names it is given into the log text; here they differ from the
    // stored test name.
    QCOMPARE(
        Results::informationEvent(QStringLiteral("Иванов Иван"), QStringLiteral("Охрана труда")),
        QStringLiteral("Просмотр результатов тестирования пользователя Иванов Иван по тесту Охрана труда"));
}

void TestProtocol::wholeAttestationProtocol()
{
    // Traces the whole document of a finished attestation: the red bold title, the number, the
    // header, the facts, and the answers with blue or red verdicts. The share of 75% is 3 right of
    // 4 questions. With no scales, the last answer's empty paragraph ends the document.
    const int test = m_db->addTest(QStringLiteral("Охрана труда"), 1);
    const int session = addSession(m_ivanov, test);
    addAnswer(session, 1, QStringLiteral("Где выход?"), QStringLiteral("Слева"), true, 0);
    // A two-line answer: the second chosen text becomes its own paragraph, under the first and
    // before the verdict.
    addAnswer(session, 2, QStringLiteral("Что взять?"), QStringLiteral("Каску\r\nПерчатки"), false, 0);

    const QStringList expected{
        "*[Протокол тестирования]*",
        QStringLiteral("№ %1").arg(session),
        "",
        "*Пользователь: *Иванов Иван",
        "*Наименование теста: *Охрана труда",
        "*Вид тестирования: *Аттестация",
        "",
        "*Дата прохождения: *06.05.2026",
        "*Время начала тестирования: *09:15:30",
        "*Время завершения тестирования: *09:40:05",
        "*Имя учетной записи пользователя: *ivanov",
        "",
        "*Всего вопросов: *4",
        "*Ограничение по времени: *20 мин.",
        "*Всего ответов: *4 (из них правильных: 3)",
        "*Процент правильных ответов: *75%",
        "",
        "*ПРОТОКОЛ ОТВЕТОВ*",
        "",
        "*1. Где выход?*",
        "Ответ: Слева",
        " / {правильно}",
        "",
        "*2. Что взять?*",
        "Ответ: Каску",
        "Перчатки",
        " / [неправильно]",
        "",
    };
    QCOMPARE(protocolLines(session), expected);
}

void TestProtocol::headerFormatting()
{
    // Checks what marked() cannot see: the font family, size, alignment and bottom margin of the
    // title, the number and the first fact.
    const int test = m_db->addTest(QStringLiteral("Охрана труда"), 1);
    const int session = addSession(m_ivanov, test);
    TextDocument document;
    SessionProtocol::write(document, session);

    // The title is the first block, and its first fragment carries the character format.
    const QTextBlock title = document.document()->begin();
    const QTextCharFormat titleFormat = title.begin().fragment().charFormat();
    QCOMPARE(titleFormat.fontFamilies().toStringList().value(0), QStringLiteral("Times New Roman"));
    QCOMPARE(titleFormat.fontPointSize(), 18.0);
    // Alignment is masked to its horizontal bits, so vertical flags in the block format cannot
    // spoil the comparison.
    QCOMPARE(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(title.blockFormat().bottomMargin(), 0.0);

    const QTextBlock number = title.next();
    const QTextCharFormat numberFormat = number.begin().fragment().charFormat();
    QCOMPARE(numberFormat.fontPointSize(), 12.0);
    QCOMPARE(numberFormat.foreground().color(), QColor(Qt::black));
    QCOMPARE(numberFormat.fontFamilies().toStringList().value(0), QStringLiteral("Times New Roman"));
    QCOMPARE(number.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // Two steps on skips the empty paragraph between the number and the user line.
    const QTextBlock user = number.next().next();
    QVERIFY(user.text().startsWith(QStringLiteral("Пользователь: ")));
    QCOMPARE(user.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(user.blockFormat().bottomMargin(), 0.0);
    QCOMPARE(user.begin().fragment().charFormat().fontPointSize(), 12.0);
    QCOMPARE(user.begin().fragment().charFormat().fontFamilies().toStringList().value(0),
             QStringLiteral("Times New Roman"));
}

void TestProtocol::headerFacts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<SessionRow>("row");
    QTest::addColumn<QStringList>("expected");

    // The rows build on each other: each addRow copies the current row into the table, and later
    // changes start from that state.
    SessionRow row;
    row.questionsCount = 4;
    row.right = 3;
    QTest::addRow("3 of 4") << 1 << row
                            << QStringList{"*Всего вопросов: *4", "*Ограничение по времени: *20 мин.",
                                           "*Всего ответов: *4 (из них правильных: 3)",
                                           "*Процент правильных ответов: *75%", ""};
    // The share is of the questions to be asked, also when time ran out before the last one.
    row.questionsCount = 5;
    // 3 right of 5 questions gives 60%, not 75% of the 4 answered, so the share is taken over
    // questionsCount.
    QTest::addRow("3 of 5, one left unanswered")
        << 1 << row
        << QStringList{"*Всего вопросов: *5", "*Ограничение по времени: *20 мин.",
                       "*Всего ответов: *4 (из них правильных: 3)", "*Процент правильных ответов: *60%", ""};
    row.questionsCount = 3;
    row.answered = 3;
    row.right = 2;
    // 2 of 3 is 66.67%, which shows as 66%, so the share is truncated rather than rounded.
    QTest::addRow("2 of 3 is truncated")
        << 1 << row
        << QStringList{"*Всего вопросов: *3", "*Ограничение по времени: *20 мин.",
                       "*Всего ответов: *3 (из них правильных: 2)", "*Процент правильных ответов: *66%", ""};
    // A time limit of 0 replaces the limit line with a single bold line.
    row.timeLimit = 0;
    row.questionsCount = 7;
    row.answered = 7;
    row.right = 7;
    QTest::addRow("no time limit, all right")
        << 1 << row
        << QStringList{"*Всего вопросов: *7", "*Без ограничений по времени*",
                       "*Всего ответов: *7 (из них правильных: 7)", "*Процент правильных ответов: *100%", ""};
    // A session that never started asking: no share to compute.
    row.questionsCount = 0;
    row.answered = 0;
    row.right = 0;
    // Zero questions would mean dividing by zero; the protocol shows 0% instead.
    QTest::addRow("nothing asked") << 1 << row
                                   << QStringList{"*Всего вопросов: *0", "*Без ограничений по времени*",
                                                  "*Всего ответов: *0 (из них правильных: 0)",
                                                  "*Процент правильных ответов: *0%", ""};
    // A fresh row rather than the one changed above, so every default holds except the nulled end
    // and counts. Its expected lines start at the end time so that the midnight value is checked
    // too.
    SessionRow unfinished;
    unfinished.end = unfinished.answered = unfinished.right = unfinished.score = QVariant();
    QTest::addRow("unfinished attestation") << 1 << unfinished
                                            << QStringList{"*Время завершения тестирования: *00:00:00",
                                                           "*Имя учетной записи пользователя: *ivanov",
                                                           "",
                                                           "*Всего вопросов: *4",
                                                           "*Ограничение по времени: *20 мин.",
                                                           "*Всего ответов: * (из них правильных: )",
                                                           "*Процент правильных ответов: *0%",
                                                           ""};
    // A scored test shows its points in place of the right count and the share, and the answer
    // count loses its parenthesis.
    SessionRow scored;
    scored.score = 21;
    QTest::addRow("scored") << 2 << scored
                            << QStringList{"*Всего вопросов: *4", "*Ограничение по времени: *20 мин.",
                                           "*Всего ответов: *4", "*Количество начисленных баллов: *21", ""};
    // For a survey the facts end after the answer count.
    QTest::addRow("survey") << 3 << SessionRow{}
                            << QStringList{"*Всего вопросов: *4", "*Ограничение по времени: *20 мин.",
                                           "*Всего ответов: *4", ""};
}

void TestProtocol::headerFacts()
{
    // The expected span is found by the text before the first colon of its first line and cut at
    // the answers heading, so each row checks only its own lines.
    QFETCH(int, type);
    QFETCH(SessionRow, row);
    QFETCH(QStringList, expected);
    const int test = m_db->addTest(QStringLiteral("Тест"), type);
    const QStringList lines = protocolLines(addSession(m_ivanov, test, row));
    // section gives "*Всего вопросов" from "*Всего вопросов: *4"; the leading star makes the
    // search match the bold label.
    const QString first = expected.first().section(u':', 0, 0);
    QStringList header = linesFrom(lines, first);
    // If the heading were absent, indexOf would give -1 and mid(0, -1) would keep every remaining
    // line.
    header = header.mid(0, header.indexOf(QStringLiteral("*ПРОТОКОЛ ОТВЕТОВ*")));
    QCOMPARE(header, expected);
    // Index 5 is the type line: title, number, blank, user, test name, then type.
    QCOMPARE(lines.at(5), type == 2 ? QStringLiteral("*Вид тестирования: *Начисление баллов")
                          : type == 3 ? QStringLiteral("*Вид тестирования: *Опрос")
                                      : QStringLiteral("*Вид тестирования: *Аттестация"));
}

void TestProtocol::scoredAnswers_data()
{
    // Plural forms of балл: 1, 21 and 101 take балл, 3 takes балла, and 0, 11 and 112 take баллов.
    // 11 and 112 show that the teens take баллов even though they end in 1 and 2.
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("verdict");
    QTest::addRow("1") << 1 << " / 1 балл";
    QTest::addRow("3") << 3 << " / 3 балла";
    QTest::addRow("11") << 11 << " / 11 баллов";
    QTest::addRow("21") << 21 << " / 21 балл";
    QTest::addRow("0") << 0 << " / 0 баллов";
    QTest::addRow("101") << 101 << " / 101 балл";
    QTest::addRow("112") << 112 << " / 112 баллов";
}

void TestProtocol::scoredAnswers()
{
    QFETCH(int, points);
    QFETCH(QString, verdict);
    const int test = m_db->addTest(QStringLiteral("Баллы"), 2);
    SessionRow row;
    row.questionsCount = 2;
    row.score = points + 2;
    const int session = addSession(m_ivanov, test, row);
    addAnswer(session, 1, QStringLiteral("Первый"), QStringLiteral("Да"), false, points);
    // The second answer's 2 points checks the балла form beside each row's own value.
    addAnswer(session, 2, QStringLiteral("Второй"), QStringLiteral("Нет"), false, 2);

    QCOMPARE(linesFrom(protocolLines(session), QStringLiteral("*1. ")),
             (QStringList{"*1. Первый*", "Ответ: Да", verdict, "", "*2. Второй*", "Ответ: Нет", " / 2 балла",
                          ""}));
}

void TestProtocol::surveyAnswersHaveNoVerdict()
{
    // A survey shows no verdict line under its answers and no share or points line in its facts.
    const int test = m_db->addTest(QStringLiteral("Анкета"), 3);
    const int session = addSession(m_ivanov, test);
    addAnswer(session, 1, QStringLiteral("Как дела?"), QStringLiteral("Хорошо"), false, 0);
    addAnswer(session, 2, QStringLiteral("Что дальше?"), QStringLiteral("Отпуск"), false, 0);
    // Both answers carry 0 points, so the formula 1+2 comes to 0 and the 0–0 range "Ничего" is the
    // one that matches.
    addScale(test, QStringLiteral("Шкала"), QStringLiteral("1+2"), {{0, 0, QStringLiteral("Ничего")}});

    const QStringList lines = protocolLines(session);
    // Checked over the joined text so that the words are caught in any paragraph.
    QVERIFY(!lines.join(u'\n').contains(QStringLiteral("Процент")));
    QVERIFY(!lines.join(u'\n').contains(QStringLiteral("Количество начисленных баллов")));
    // A survey counts no points: its scales see 0 for every question.
    QCOMPARE(linesFrom(lines, QStringLiteral("*1. ")),
             (QStringList{"*1. Как дела?*", "Ответ: Хорошо", "", "*2. Что дальше?*", "Ответ: Отпуск", "", "",
                          "*Обработка и интерпретация результатов теста*", "", "*Шкала — *0 баллов", "Ничего",
                          "", ""}));
}

void TestProtocol::scales_data()
{
    QTest::addColumn<QStringList>("formulas"); // one scale each, named "Шкала 1", "Шкала 2", ...
    QTest::addColumn<QList<Range>>("ranges");  // the same ranges for every scale
    QTest::addColumn<QStringList>("expected");

    // In a formula, a number from 1 to the count of answers stands for that answer's points; a
    // number beyond the count is taken as itself. For example, 1+2+50 is 2 + 5 + 50 = 57, while
    // 02+1 is 2 + 2 = 4, with 02 read as the value 2 rather than as answer 2.
    const QList<Range> none;
    // Points 2 and 5 for the first two answers, 1 for the other eight.
    QTest::addRow("1+1") << QStringList{"1+1"} << none << QStringList{"*Шкала 1 — *4 балла"};
    QTest::addRow("1+2") << QStringList{"1+2"} << none << QStringList{"*Шкала 1 — *7 баллов"};
    QTest::addRow("number past the questions asked")
        << QStringList{"1+2+50"} << none << QStringList{"*Шкала 1 — *57 баллов"};
    QTest::addRow("leading zero is a number")
        << QStringList{"02+1"} << none << QStringList{"*Шкала 1 — *4 балла"};
    // All ten answers: 2 + 5 + eight times 1 = 15.
    QTest::addRow("all ten") << QStringList{"1+2+3+4+5+6+7+8+9+10"} << none
                             << QStringList{"*Шкала 1 — *15 баллов"};
    QTest::addRow("empty formula") << QStringList{""} << none << QStringList{"*Шкала 1 — *0 баллов"};

    // 4 lands on the lower bound of Средний, and 1+3 = 2 + 1 = 3 on the upper bound of Низкий. 57
    // is in no band, so no text and no blank line follow it.
    const QList<Range> ranges{{0, 3, "Низкий"}, {4, 6, "Средний"}, {7, 10, "Высокий"}};
    QTest::addRow("on a lower bound")
        << QStringList{"1+1"} << ranges << QStringList{"*Шкала 1 — *4 балла", "Средний", ""};
    QTest::addRow("on an upper bound")
        << QStringList{"1+3"} << ranges << QStringList{"*Шкала 1 — *3 балла", "Низкий", ""};
    QTest::addRow("in no range") << QStringList{"1+2+50"} << ranges << QStringList{"*Шкала 1 — *57 баллов"};
    // The formula 2 gives 5 points, which lies in both bands. The band with the smaller from wins,
    // even though it was inserted second.
    QTest::addRow("overlapping: the range starting first")
        << QStringList{"2"} << QList<Range>{{5, 9, "Второй"}, {0, 5, "Первый"}}
        << QStringList{"*Шкала 1 — *5 баллов", "Первый", ""};
    // A formula that cannot be evaluated shows no value, not the value of the scale before it.
    QTest::addRow("broken formula after a good one")
        << QStringList{"1+2", "1++2", "2+2"} << ranges
        << QStringList{"*Шкала 1 — *7 баллов",  "Высокий", "", "*Шкала 2 — *",
                       "*Шкала 3 — *10 баллов", "Высокий", ""};
    QTest::addRow("broken formula first") << QStringList{"+1"} << ranges << QStringList{"*Шкала 1 — *"};
}

void TestProtocol::scales()
{
    QFETCH(QStringList, formulas);
    QFETCH(QList<Range>, ranges);
    QFETCH(QStringList, expected);
    const int test = m_db->addTest(QStringLiteral("Баллы"), 2);
    SessionRow row;
    // Ten answers worth 2, 5 and then eight times 1 points, as the formulas in scales_data assume.
    row.questionsCount = 10;
    row.answered = 10;
    const int session = addSession(m_ivanov, test, row);
    for (int i = 1; i <= 10; ++i)
        addAnswer(session, i, QStringLiteral("Вопрос %1").arg(i), QStringLiteral("Ответ"), false,
                  i == 1   ? 2
                  : i == 2 ? 5
                           : 1);
    for (qsizetype i = 0; i < formulas.size(); ++i)
        addScale(test, QStringLiteral("Шкала %1").arg(i + 1), formulas.at(i), ranges);

    // After the last answer come its empty paragraph, one more blank, and the heading. Then comes
    // a blank, the expected scale lines and a final blank.
    const QStringList tail = linesFrom(protocolLines(session), QStringLiteral("*10. "));
    QCOMPARE(tail.mid(0, 6), (QStringList{"*10. Вопрос 10*", "Ответ: Ответ", " / 1 балл", "", "",
                                          "*Обработка и интерпретация результатов теста*"}));
    QCOMPARE(tail.mid(6), QStringList{""} + expected + QStringList{""});
}

void TestProtocol::withoutScalesTheDocumentEndsAfterTheAnswers()
{
    // A scale belongs only to its own test. Another test's scale must not show, and without scales
    // of its own there is no interpretation heading.
    const int test = m_db->addTest(QStringLiteral("Баллы"), 2);
    const int other = m_db->addTest(QStringLiteral("Другой"), 2);
    addScale(other, QStringLiteral("Чужая"), QStringLiteral("1"), {});
    const int session = addSession(m_ivanov, test);
    addAnswer(session, 1, QStringLiteral("Вопрос"), QStringLiteral("Ответ"), false, 3);
    QCOMPARE(linesFrom(protocolLines(session), QStringLiteral("*1. ")),
             (QStringList{"*1. Вопрос*", "Ответ: Ответ", " / 3 балла", ""}));
}

void TestProtocol::formulasReachPastAThousandAnswers()
{
    const int test = m_db->addTest(QStringLiteral("Большой"), 2);
    SessionRow row;
    row.questionsCount = 1200;
    const int session = addSession(m_ivanov, test, row);
    {
        // All 1200 answers are written under one Transaction, committed before the scale is added
        // and the protocol reads them.
        Transaction transaction(Database::instance());
        for (int i = 1; i <= 1200; ++i)
            addAnswer(session, i, QStringLiteral("В%1").arg(i), QStringLiteral("О"), false,
                      i == 1001   ? 40
                      : i == 1200 ? 2
                                  : 0);
        transaction.commit();
    }
    // 1001 and 1200 are answer numbers here, since 1200 answers exist. The value is 40 + 2 + 0 for
    // answer 1 = 42, which matches the 42–42 band.
    addScale(test, QStringLiteral("Хвост"), QStringLiteral("1001+1200+1"),
             {{42, 42, QStringLiteral("Ровно")}});
    const QStringList lines = protocolLines(session);
    QCOMPARE(linesFrom(lines, QStringLiteral("*Хвост")),
             (QStringList{"*Хвост — *42 балла", "Ровно", "", ""}));
    // The answers list reaches the last answer and is not cut short at any count.
    QVERIFY(lines.contains(QStringLiteral("*1200. В1200*")));
}

void TestProtocol::progressAdvancesPerAnswer()
{
    // Expects one start, one finish and one step per answer. Each step is a (done, total) pair
    // whose total is 3, equal here to both the answer count and questionsCount.
    const int test = m_db->addTest(QStringLiteral("Три"), 1);
    SessionRow row;
    row.questionsCount = 3;
    const int session = addSession(m_ivanov, test, row);
    for (int i = 1; i <= 3; ++i)
        addAnswer(session, i, QStringLiteral("Вопрос"), QStringLiteral("Да"), true, 0);
    RecordingProgress progress;
    // The recorder is installed only around the write and cleared afterwards, so later tests run
    // with no progress service.
    Progress::setService(&progress);
    protocolLines(session);
    Progress::setService(nullptr);
    QCOMPARE(progress.starts, 1);
    QCOMPARE(progress.finishes, 1);
    QCOMPARE(progress.steps, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

void TestProtocol::shownFileAndEvent()
{
    // Shown files go to a folder of this test: the user's own keeps them for a day.
    const PrivateTemp temporary;
    // With hasApplication set, show() can open the file; opened records each URL it was asked to
    // open.
    FakeOpener opener;
    opener.hasApplication = true;
    const int test = m_db->addTest(QStringLiteral("Баллы"), 2);
    SessionRow row;
    row.score = 8;
    const int session = addSession(m_ivanov, test, row);
    addAnswer(session, 1, QStringLiteral("Сколько?"), QStringLiteral("Много"), false, 8);
    addScale(test, QStringLiteral("Итог"), QStringLiteral("1"), {{5, 10, QStringLiteral("Хорошо")}});

    // show writes the protocol as a .docx under the temporary folder, opens it, shows no message
    // and logs one event.
    QVERIFY(SessionProtocol::show(session, QStringLiteral("Иванов Иван"), QStringLiteral("Баллы")));
    QVERIFY(m_messages->shown.isEmpty());
    QCOMPARE(opener.opened.size(), 1);
    const QString path = opener.opened.first().toLocalFile();
    QVERIFY2(path.startsWith(temporary.path()) && path.endsWith(QStringLiteral("/Протокол тестирования.docx")),
             qPrintable(path));

    // Reads the document body out of the archive; stripping every tag leaves its text in order.
    const QString xml = QString::fromUtf8(ZipArchive(path).read(QStringLiteral("word/document.xml")));
    QString text = xml;
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    // at carries forward between searches, so each part must come after the one before it, which
    // checks order as well as presence.
    qsizetype at = 0;
    for (const QString& part :
         {QStringLiteral("Протокол тестирования"), QStringLiteral("Иванов Иван"),
          QStringLiteral("Количество начисленных баллов: 8"), QStringLiteral("1. Сколько?"),
          QStringLiteral(" / 8 баллов"), QStringLiteral("Итог — 8 баллов"), QStringLiteral("Хорошо")}) {
        at = text.indexOf(part, at);
        QVERIFY2(at >= 0, qPrintable(part));
    }
    // Exactly one Log row must carry the login set in init and the exact event text.
    QCOMPARE(TestDatabase::count(
                 QStringLiteral("SELECT * FROM Log WHERE Login='admin' AND Event='") +
                 SessionProtocol::event(QStringLiteral("Иванов Иван"), QStringLiteral("Баллы")) + u'\''),
             1);
    QCOMPARE(SessionProtocol::event(QStringLiteral("Иванов Иван"), QStringLiteral("Баллы")),
             QStringLiteral("Получение протокола тестирования пользователя Иванов Иван по тесту Баллы"));
    // The shown file is removed so that it does not outlive the test.
    QFile::remove(path);
}

void TestProtocol::failureToShowLogsNothing()
{
    // Nothing on this desktop opens documents, and no viewer is installed.
    FakeOpener opener;
    // With nothing able to open the file, show returns false and shows one error naming the
    // protocol.
    opener.hasApplication = false;
    const int test = m_db->addTest(QStringLiteral("Тест"), 1);
    const int session = addSession(m_ivanov, test);

    QVERIFY(!SessionProtocol::show(session, QStringLiteral("Иванов Иван"), QStringLiteral("Тест")));
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->last().icon, MessageIcon::Error);
    QVERIFY(m_messages->last().text.contains(QStringLiteral("Протокол тестирования")));
    // No event is logged when showing fails.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log")), 0);
}

void TestProtocol::officeSuitePrintsTheProtocol()
{
    // Skipped where the office suite's tools are missing; missingTools names them.
    if (const QString missing = OfficeSuite::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable("not installed: " + missing));
    const int test = m_db->addTest(QStringLiteral("Охрана труда"), 1);
    const int session = addSession(m_ivanov, test);
    addAnswer(session, 1, QStringLiteral("Где выход?"), QStringLiteral("Слева"), true, 0);
    addAnswer(session, 2, QStringLiteral("Что взять?"), QStringLiteral("Каску"), false, 0);

    // QTemporaryDir removes the folder and the saved file when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Протокол.docx"));
    TextDocument document;
    SessionProtocol::write(document, session);
    document.saveAs(path);
    // printFailure is empty when every listed text appears in the printed output; otherwise its
    // text is the failure message.
    const QString failure = OfficeSuite::printFailure(
        path, dir.path(),
        // The suite prints "№ 1" as "№1".
        {QStringLiteral("Протокол тестирования"), QStringLiteral("№"),
         QStringLiteral("Пользователь: Иванов Иван"), QStringLiteral("Вид тестирования: Аттестация"),
         QStringLiteral("Всего ответов: 4 (из них правильных: 3)"),
         QStringLiteral("Процент правильных ответов: 75%"), QStringLiteral("ПРОТОКОЛ ОТВЕТОВ"),
         QStringLiteral("1. Где выход?"), QStringLiteral("Ответ: Слева"), QStringLiteral("/ правильно"),
         QStringLiteral("2. Что взять?"), QStringLiteral("/ неправильно")});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// QTEST_MAIN builds the application and runs every private slot. The moc include is needed because
// the QObject class is declared in this .cpp file.
QTEST_MAIN(TestProtocol)
#include "tst_protocol.moc"
