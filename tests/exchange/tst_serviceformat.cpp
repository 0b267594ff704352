// The service-character text form of a test: reading lines, writing a stored test, the file.
#include "exchange/serviceformat.h"
#include "platform/office/filereader.h"
#include "foundation/eventlog.h"
#include "platform/database/database.h"
#include "support/fakemessages.h"
#include "support/files.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QStringDecoder>
#include <QTest>

using Option = TestDatabase::Option;
// Registers TestType so QTest data columns and QFETCH can carry it.
Q_DECLARE_METATYPE(TestType)

namespace {

// "#" for the default marks of the type, otherwise question, second and third mark with "_" for
// an empty one.
ServiceFormat::Marks marksFrom(const QString& text, TestType type)
{
    // An empty string, which the rows pass for this case, picks the type's defaults; otherwise
    // exactly three characters are read, e.g. "#+_" gives question "#", second "+" and a null
    // third mark.
    if (text.isEmpty())
        return ServiceFormat::Marks::defaults(type);
    // text.at(i) needs at least three characters; QChar() stands for an empty mark.
    const auto mark = [&](int i) { return text.at(i) == u'_' ? QChar() : text.at(i); };
    return {mark(0), mark(1), mark(2)};
}

// One line per question ("#text") and per option ("+score text" or "-score text" by Plus).
QStringList described(const QList<ServiceFormat::Question>& questions)
{
    // Flattens parsed questions into comparable strings; an option with plus false, score 2 and
    // text "Голубой" becomes "-2 Голубой".
    QStringList out;
    for (const ServiceFormat::Question& q : questions) {
        // A question without options still produces its "#" line.
        out << QString(u'#' + q.text);
        for (const ServiceFormat::Option& o : q.options)
            out << QString((o.plus ? u'+' : u'-') + QString::number(o.score) + u' ' + o.text);
    }
    return out;
}

} // namespace

// Covers splitLines and parse on raw text, testLines and exportTest on stored tests, and the
// bytes, messages and log rows exportTest leaves.
class TestServiceFormat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void parse_data();
    void parse();
    void writtenLines_data();
    void writtenLines();
    void exportThenParseReproducesTheTest_data();
    void exportThenParseReproducesTheTest();
    void fileIsCyrillicCodePageWithCrLf();
    void unwritableFileIsReportedAndNotLogged();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_messages;
};

void TestServiceFormat::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    EventLog::setLogin(QStringLiteral("admin"));
}

void TestServiceFormat::cleanup()
{
    m_messages.reset();
    m_db.reset();
}

// Each row gives a type, a marks string for marksFrom, raw text and the expected result in the
// form built by described(); options score 0 unless the type is scored.
void TestServiceFormat::parse_data()
{
    QTest::addColumn<TestType>("type");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    const TestType a = TestType::Attestation;
    const TestType s = TestType::Scored;
    const TestType v = TestType::Survey;

    // Trailing empty lines produce nothing.
    QTest::newRow("attestation") << a << ""
                                 << "#Вопрос\r\n+Да\r\n-Нет\r\n\r\n"
                                 << QStringList{"#Вопрос", "+0 Да", "-0 Нет"};
    // "\n\r" after "Второй" and "\r\r" before "-г" are each two line ends with an empty line
    // between them, and empty lines are dropped, so all three ending styles give the same six
    // lines.
    QTest::newRow("CR, LF and CR LF all end lines")
        << a << ""
        << "#Первый\r+а\n-б\r\n#Второй\n\r+в\r\r-г"
        << QStringList{"#Первый", "+0 а", "-0 б", "#Второй", "+0 в", "-0 г"};
    // Only the leading "+" is taken as the mark; "-5 градусов" stays text and attestation reads no
    // score from it.
    QTest::newRow("mark read once") << a << ""
                                    << "#В\n+-5 градусов" << QStringList{"#В", "+0 -5 градусов"};
    // A line starting with the question mark is a question whatever follows.
    QTest::newRow("question that looks like an option") << a << ""
                                                        << "#-1" << QStringList{"#-1"};
    // A mark followed by nothing or only blanks gives "?" as the text.
    QTest::newRow("empty texts") << a << ""
                                 << "#\n+\n-  \t" << QStringList{"#?", "+0 ?", "-0 ?"};
    // Blanks before the mark and control characters and no-break spaces around the text are
    // trimmed.
    QTest::newRow("blanks and control characters trimmed") << a << ""
                                                           << "  \t# Вопрос \x01\n\x02\t+  Да \u00a0\n"
                                                           << QStringList{"#Вопрос", "+0 Да"};
    QTest::newRow("options before the first question dropped")
        << a << ""
        << "+Да\n-Нет\n#В\n+а" << QStringList{"#В", "+0 а"};
    // Lines without a recognised mark, and lines with another type's marks, are skipped.
    QTest::newRow("headings, comments and continuations skipped")
        << a << ""
        << "Тест по физике\n#В\nпродолжение\n+а\n* ответ\n[5] балл\n-б" << QStringList{"#В", "+0 а", "-0 б"};
    QTest::newRow("question without options") << a << ""
                                              << "#Один\n#Два\n+а" << QStringList{"#Один", "#Два", "+0 а"};
    // With own marks "@!~", lines starting with the default "#" and "+" are no longer questions or
    // options.
    QTest::newRow("own marks") << a << "@!~"
                               << "@В\n!а\n~б\n#не вопрос\n+не вариант" << QStringList{"#В", "+0 а", "-0 б"};
    // An empty wrong mark matches no line, so "-б" is skipped rather than every line counting as a
    // wrong option.
    QTest::newRow("empty wrong mark matches nothing") << a << "#+_"
                                                      << "#В\n+а\n-б" << QStringList{"#В", "+0 а"};
    // With no question mark nothing starts a question, so every option comes before a question and
    // is dropped.
    QTest::newRow("empty question mark matches nothing") << a << "_+-"
                                                         << "#В\n+а" << QStringList{};

    // The score is the number between the brackets, capped at 100 ("[150]" and the 14-digit value
    // give 100); empty, negative or double-signed gives 0; blanks and "+" are allowed ("[ +7 ]"
    // gives 7); "[5x]" gives 5; no closing bracket skips the line; text after the first closing
    // bracket is kept ("[4]a]b" gives "a]b"); plus is always false.
    QTest::newRow("scores")
        << s << ""
        << "#В\n[2] Голубой\n[150] Много\n[] Ничего\n[7 Нет скобки\n[-5] Минус\n[ +7 ] Плюс\n"
           "[3]\n[4]a]b\n[99999999999999] Огромный\n[5x] Хвост\n[+-3] Два знака"
        << QStringList{"#В",   "-2 Голубой", "-100 Много",    "-0 Ничего", "-0 Минус",    "-7 Плюс",
                       "-3 ?", "-4 a]b",     "-100 Огромный", "-5 Хвост",  "-0 Два знака"};
    // Under scored marks, "+", "-", "*" and reversed brackets are not options.
    QTest::newRow("scored: other marks skipped") << s << ""
                                                 << "#В\n+а\n-б\n* в\n]1[ г" << QStringList{"#В"};
    // The same character may open and close: "|5| а" is read, while "|6 б" lacks the closing one
    // and is skipped.
    QTest::newRow("scored: same bracket twice") << s << "#||"
                                                << "#В\n|5| а\n|6 б" << QStringList{"#В", "-5 а"};
    // With no closing mark no scored option can be read.
    QTest::newRow("scored: empty closing bracket") << s << "#[_"
                                                   << "#В\n[5] а" << QStringList{"#В"};

    // Survey reads only "*" lines, a bare "*" giving "?"; attestation and scored marks are
    // skipped.
    QTest::newRow("survey") << v << ""
                            << "#В\n* Ответ\n*\n+Нет\n-Нет\n[1] Нет" << QStringList{"#В", "-0 Ответ", "-0 ?"};
}

// The text is split as an import would split it, then parsed with the row's marks and flattened
// for comparison.
void TestServiceFormat::parse()
{
    QFETCH(TestType, type);
    QFETCH(QString, marks);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);

    const auto lines = ServiceFormat::splitLines(text);
    QCOMPARE(described(ServiceFormat::parse(lines, type, marksFrom(marks, type))), expected);
}

// Expected testLines output under default marks: each question, its options with the type's mark,
// a line break inside an option continuing as its own unmarked line, and an empty line after every
// question.
void TestServiceFormat::writtenLines_data()
{
    QTest::addColumn<TestType>("type");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("attestation") << TestType::Attestation
                                 << QStringList{"#Сколько?",      "+Да", "-Нет", "совсем", "",
                                                "#Без вариантов", ""};
    // Scored writes each score in brackets, attestation writes "+" or "-", survey writes "*" for
    // every option.
    QTest::newRow("scored") << TestType::Scored
                            << QStringList{"#Сколько?", "[5] Да",         "[0] Нет", "совсем",
                                           "",          "#Без вариантов", ""};
    QTest::newRow("survey") << TestType::Survey
                            << QStringList{"#Сколько?", "* Да", "* Нет", "совсем", "", "#Без вариантов", ""};
}

void TestServiceFormat::writtenLines()
{
    QFETCH(TestType, type);
    QFETCH(QStringList, expected);

    const int test = m_db->addTest(QStringLiteral("Тест"), toStored(type));
    // Stored out of order: the lines follow Num.
    m_db->addQuestion(test, 2, QStringLiteral("Без вариантов"), {});
    // The option "Нет\r\nсовсем" shows a stored line break written as a bare second line, which
    // parse skips as a continuation.
    m_db->addQuestion(test, 1, QStringLiteral("Сколько?"), {{"Да", true, 5}, {"Нет\r\nсовсем", false, 0}});
    // A second test's question must not appear in the first test's lines.
    const int other = m_db->addTest(QStringLiteral("Другой"), toStored(type));
    m_db->addQuestion(other, 1, QStringLiteral("Чужой"), {{"Чужой ответ", true, 1}});

    QCOMPARE(ServiceFormat::testLines(test, type, ServiceFormat::Marks::defaults(type)), expected);
}

void TestServiceFormat::exportThenParseReproducesTheTest_data()
{
    QTest::addColumn<TestType>("type");
    QTest::addColumn<QString>("suffix");
    // Every type is exported both as a text file and as a document, six rows in all.
    for (const QString& suffix : {QStringLiteral("txt"), QStringLiteral("docx")}) {
        QTest::addRow("attestation, %s", qPrintable(suffix)) << TestType::Attestation << suffix;
        QTest::addRow("scored, %s", qPrintable(suffix)) << TestType::Scored << suffix;
        QTest::addRow("survey, %s", qPrintable(suffix)) << TestType::Survey << suffix;
    }
}

void TestServiceFormat::exportThenParseReproducesTheTest()
{
    QFETCH(TestType, type);
    QFETCH(QString, suffix);

    // Only what the type keeps travels: Plus for attestation, Score for scored.
    const bool plus = type == TestType::Attestation;
    const bool scored = type == TestType::Scored;
    // Texts start with other marks or bracket scores ("#-1", "[3] Три", "* со звездой"), so the
    // round trip passes only if parse takes one mark from each written line and keeps the rest as
    // text.
    const QList<std::pair<QString, QList<Option>>> stored = {
        {"Какой цвет у неба?", {{"Голубой", plus, scored ? 100 : 0}, {"-5 градусов", false, 0}}},
        {"#-1", {}},
        {"[3] Три", {{"* со звездой", plus, scored ? 3 : 0}, {"+ плюс", false, 0}, {"[1] скобка", plus, 0}}},
    };
    // The expected result mirrors each stored question and option with the same plus flag and
    // score.
    const int test = m_db->addTest(QStringLiteral("Небо"), toStored(type));
    QList<ServiceFormat::Question> expected;
    for (int i = 0; i < stored.size(); ++i) {
        m_db->addQuestion(test, i + 1, stored[i].first, stored[i].second);
        ServiceFormat::Question q{stored[i].first, {}};
        for (const Option& o : stored[i].second)
            q.options.append({o.text, o.plus, o.score});
        expected.append(q);
    }

    const QString path = m_db->folder() + QStringLiteral("/Небо.") + suffix;
    // The title in the path is Cyrillic, so the export must handle such a file name.
    QVERIFY(ServiceFormat::exportTest(test, type, path));

    // The document form is read back the way an import reads a document.
    const QStringList lines = suffix == QLatin1String("docx")
                                  ? FileReader::lines(path)
                                  : ServiceFormat::splitLines(QStringDecoder("windows-1251").decode(fileBytes(path)));
    const auto read = ServiceFormat::parse(lines, type, ServiceFormat::Marks::defaults(type));
    QCOMPARE(described(read), described(expected));
    // Each export writes exactly one log row carrying the title and the logged-in user.
    QCOMPARE(
        TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event='Экспорт теста Небо со служебными "
                                           "символами' AND Login='admin'")),
        1);
}

// The export is compared byte for byte, so any change of code page, replacement character or line
// ending fails here, and the option's stored line break must come out as its own CR LF line.
void TestServiceFormat::fileIsCyrillicCodePageWithCrLf()
{
    const int test = m_db->addTest(QStringLiteral("Знаки"), 1);
    m_db->addQuestion(test, 1, QStringLiteral("Ёж €"), {{"✓ 😀", true, 0}, {"Ab\nвторая", false, 0}});
    const QString path = m_db->folder() + QStringLiteral("/Знаки.txt");
    QVERIFY(ServiceFormat::exportTest(test, TestType::Attestation, path));
    QCOMPARE(fileBytes(path),
             QByteArray("#\xA8\xE6 \x88\r\n+? ?\r\n-Ab\r\n\xE2\xF2\xEE\xF0\xE0\xFF\r\n\r\n"));

    // A test without questions is an empty file, written over what was there.
    const int empty = m_db->addTest(QStringLiteral("Пустой"), 1);
    // Exporting a test without questions to the same path leaves zero bytes, and neither export
    // shows a message.
    QVERIFY(ServiceFormat::exportTest(empty, TestType::Attestation, path));
    QCOMPARE(fileBytes(path), QByteArray());
    QVERIFY(m_messages->shown.isEmpty());
}

// A path in a folder that does not exist: exportTest returns false, shows one error naming the
// path, creates no file and logs nothing.
void TestServiceFormat::unwritableFileIsReportedAndNotLogged()
{
    const int test = m_db->addTest(QStringLiteral("Тест"), 1);
    m_db->addQuestion(test, 1, QStringLiteral("Вопрос"), {});
    const QString path = m_db->folder() + QStringLiteral("/нет такой папки/Тест.txt");

    QVERIFY(!ServiceFormat::exportTest(test, TestType::Attestation, path));
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->last().icon, MessageIcon::Error);
    QVERIFY(m_messages->last().text.contains(path));
    QVERIFY(!QFile::exists(path));
    // The LIKE pattern matches any export event, so no wording of the event can slip past.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event LIKE 'Экспорт%'")), 0);
}

// A GUI-less main is enough, since these tests build no widgets.
QTEST_GUILESS_MAIN(TestServiceFormat)
#include "tst_serviceformat.moc"
