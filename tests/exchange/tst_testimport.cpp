// Importing a test from a text file, a document and a spreadsheet, and refusing what cannot be
// imported without leaving anything behind.
#include "access/currentuser.h"
#include "exchange/testimport.h"
#include "foundation/eventlog.h"
#include "platform/database/database.h"
#include "platform/office/spreadsheet.h"
#include "platform/office/textdocument.h"
#include "platform/system/progress.h"
#include "support/fakemessages.h"
#include "support/hostilefiles.h"
#include "support/recordingprogress.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

Q_DECLARE_METATYPE(TestType)

namespace {

const QString kFixtures = QStringLiteral(VESKORA_IMPORT_FIXTURES);

// Joins a fixture name onto the folder with "/".
QString fixture(const QString& name)
{
    return kFixtures + u'/' + name;
}

// The stored test as lines: "#text" per question, then "+score text" / "-score text" per option.
QStringList stored(int testId)
{
    QStringList out;
    Database& db = Database::instance();
    // Questions come in Num order, so the list shows the stored order rather than the order of
    // insertion.
    Query questions = db.open(QStringLiteral("SELECT ID, Question FROM Questions WHERE Test_ID=:T ORDER BY Num"),
                              {{QStringLiteral("T"), testId}});
    for (; !questions.eof(); questions.next()) {
        out << u'#' + questions.text(QStringLiteral("Question"));
        // Test_ID is read with each option only to check it against the test being listed.
        Query options = db.open(QStringLiteral("SELECT Answer, Plus, Score, Test_ID FROM Answers "
                                               "WHERE Question_ID=:Q ORDER BY Num"),
                                {{QStringLiteral("Q"), questions.integer(QStringLiteral("ID"))}});
        for (; !options.eof(); options.next()) {
            // An option whose Test_ID differs gets a "!" prefix, e.g. "!+0 Да", so an answer filed
            // under the wrong test makes the comparison fail visibly.
            const QString tag = options.integer(QStringLiteral("Test_ID")) == testId ? QString() : QStringLiteral("!");
            out << tag + (options.boolean(QStringLiteral("Plus")) ? u'+' : u'-') +
                       QString::number(options.integer(QStringLiteral("Score"))) + u' ' +
                       options.text(QStringLiteral("Answer"));
        }
    }
    return out;
}

// Expected stored form of the attestation fixtures: four questions, one "+" each, score 0
// throughout.
const QStringList kAttestation = {
    QStringLiteral("#Какой огнетушитель применяют для тушения электроустановок под напряжением до 1000 В?"),
    QStringLiteral("+0 Углекислотный"), QStringLiteral("-0 Пенный"), QStringLiteral("-0 Водный"),
    QStringLiteral("-0 Воздушно-пенный"),
    QStringLiteral("#Что необходимо сделать в первую очередь при обнаружении пожара?"),
    QStringLiteral("-0 Попытаться потушить его самостоятельно"),
    QStringLiteral("+0 Сообщить о пожаре по телефону 101 или 112"), QStringLiteral("-0 Открыть окна для проветривания"),
    QStringLiteral("#Кто допускается к работе на высоте?"),
    QStringLiteral("+0 Работники не моложе 18 лет, прошедшие обучение и медосмотр"),
    QStringLiteral("-0 Любой работник по распоряжению мастера"), QStringLiteral("-0 Практиканты под присмотром"),
    QStringLiteral("#Допустимо ли пользоваться неисправным инструментом?"), QStringLiteral("-0 Да, если работа срочная"),
    QStringLiteral("+0 Нет"),
};

// The scored fixtures keep scores 0 to 3 and never set plus.
const QStringList kScored = {
    QStringLiteral("#Как часто вы испытываете усталость в конце рабочего дня?"),
    QStringLiteral("-0 Никогда"), QStringLiteral("-1 Иногда"), QStringLiteral("-2 Часто"), QStringLiteral("-3 Постоянно"),
    QStringLiteral("#Насколько вы удовлетворены условиями труда?"),
    QStringLiteral("-3 Полностью удовлетворен"), QStringLiteral("-2 Скорее удовлетворен"),
    QStringLiteral("-1 Скорее не удовлетворен"), QStringLiteral("-0 Не удовлетворен"),
    QStringLiteral("#Сколько часов в неделю вы работаете сверх нормы?"),
    QStringLiteral("-0 Не работаю сверх нормы"), QStringLiteral("-1 До 5 часов"), QStringLiteral("-2 От 5 до 10 часов"),
    QStringLiteral("-3 Более 10 часов"),
};

// Survey options all read "-0": no plus flag and no score.
const QStringList kSurvey = {
    QStringLiteral("#Какой формат обучения вам удобнее?"),
    QStringLiteral("-0 Очные занятия"), QStringLiteral("-0 Дистанционный курс"),
    QStringLiteral("-0 Самостоятельное изучение материалов"),
    QStringLiteral("#Какие темы вы хотели бы изучить дополнительно?"),
    QStringLiteral("-0 Работа с электронными таблицами"), QStringLiteral("-0 Деловая переписка"),
    QStringLiteral("-0 Охрана труда"), QStringLiteral("-0 Первая помощь"),
};

// The query has no filter, so hidden tests are counted too.
int countTests()
{
    return TestDatabase::count(QStringLiteral("SELECT ID FROM Tests"));
}

} // namespace

// Drives TestImport::import and TestImport::fileLines on fixtures and on files written during the
// test, then checks stored rows, messages, log rows and progress steps.
class TestTestImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void importsFile_data();
    void importsFile();
    void sheetRowLosesOnlyItsFirstTab();
    void refusals_data();
    void refusals();
    void unreadableFileLeavesNoTestAndTheTitleFree_data();
    void unreadableFileLeavesNoTestAndTheTitleFree();
    void namesLinesOfBytesThatAreNotUtf8();
    void importsFilesWrittenHere_data();
    void importsFilesWrittenHere();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_messages;
};

void TestTestImport::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    EventLog::setLogin(QStringLiteral("admin"));
}

void TestTestImport::cleanup()
{
    m_messages.reset();
    m_db.reset();
}

// Text files, a document and sheets in columns, for all three types, each expected to produce the
// same stored lines as its constant.
void TestTestImport::importsFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<TestType>("type");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("text") << "attestation.txt" << TestType::Attestation << kAttestation;
    QTest::newRow("text in the Cyrillic code page") << "attestation_cp1251.txt" << TestType::Attestation
                                                     << kAttestation;
    QTest::newRow("document") << "attestation.docx" << TestType::Attestation << kAttestation;
    QTest::newRow("sheet") << "attestation_cols.xlsx" << TestType::Attestation << kAttestation;
    QTest::newRow("scored text") << "scored_utf16.txt" << TestType::Scored << kScored;
    QTest::newRow("scored sheet") << "scored_cols.xlsx" << TestType::Scored << kScored;
    // The survey's third mark is empty and the import goes on without it.
    QTest::newRow("survey sheet") << "survey_cols.xlsx" << TestType::Survey << kSurvey;
}

void TestTestImport::importsFile()
{
    QFETCH(QString, file);
    QFETCH(TestType, type);
    QFETCH(QStringList, expected);
    // Stops with a clear message when the fixture folder is absent, instead of a row of
    // unreadable-file failures.
    QVERIFY2(QFileInfo(kFixtures).isDir(), qPrintable("the import fixtures are missing: " + kFixtures));
    // Another test's questions must stay apart from the new one's.
    m_db->addTestWithQuestions(QStringLiteral("Другой"), 1, 2, {{QStringLiteral("Да"), true}});

    // The return value is the new test's ID; refusals below return 0.
    const int id = TestImport::import(QStringLiteral("Новый"), type, ServiceFormat::Marks::defaults(type), fixture(file));

    QVERIFY(id != 0);
    QCOMPARE(m_messages->texts(), QStringList());
    // Any answer tied to the other test would show up with a "!" prefix here.
    QCOMPARE(stored(id), expected);
    const Query test = Database::instance().open(QStringLiteral("SELECT * FROM Tests WHERE ID=:ID"),
                                                 {{QStringLiteral("ID"), id}});
    QCOMPARE(test.text(QStringLiteral("Title")), QStringLiteral("Новый"));
    QCOMPARE(test.integer(QStringLiteral("TestType")), toStored(type));
    // QuestionsCount must equal the number of "#" lines expected, e.g. 4 for kAttestation and 3
    // for kScored.
    QCOMPARE(test.integer(QStringLiteral("QuestionsCount")),
             int(std::count_if(expected.begin(), expected.end(), [](const QString& line) { return line.startsWith(u'#'); })));
    QCOMPARE(test.text(QStringLiteral("Creator")), currentUser().login);
    // One log row per import, named after the title.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event='Импорт теста Новый'")), 1);
}

void TestTestImport::sheetRowLosesOnlyItsFirstTab()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.txt"));
    QFile text(path);
    QVERIFY(text.open(QIODevice::WriteOnly));
    // Written as raw bytes so the tabs reach the text reader unchanged.
    text.write("#\tQ\tmore\n");
    text.close();
    // Text keeps its tabs; only a sheet's row is cells that the first tab must join.
    QCOMPARE(TestImport::fileLines(path).value(0), QStringLiteral("#\tQ\tmore"));
    // In the sheet the mark and the text are separate cells, so "+Углекислотный" can only appear
    // once the cells are joined.
    const QStringList sheet = TestImport::fileLines(fixture(QStringLiteral("attestation_cols.xlsx")));
    QVERIFY(sheet.contains(QStringLiteral("+Углекислотный")));
    // No line may keep a tab right after a "+" mark.
    QVERIFY(!sheet.join(u'\n').contains(QStringLiteral("+\t")));
}

// Each row breaks one precondition; the no-title row also lacks marks and a file yet expects the
// title message, so the title is checked first.
void TestTestImport::refusals_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("marks"); // question, second, third; "_" for an empty field
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");

    const QString good = QStringLiteral("attestation.txt");
    QTest::newRow("no title") << "" << "" << "" << "Введите наименование теста.";
    // All three marks empty gives the marks message.
    QTest::newRow("no marks") << "Новый" << "___" << good << "Задайте значения служебных символов.";
    QTest::newRow("no file") << "Новый" << "#+-" << "" << "Укажите файл с тестом.";
    QTest::newRow("missing file") << "Новый" << "#+-" << "nothing.txt" << "Не найден файл с тестом.";
    // "." joined onto the fixture folder names a folder, which is refused like a missing file.
    QTest::newRow("folder") << "Новый" << "#+-" << "." << "Не найден файл с тестом.";
    // A hidden test still holds its title, so the same title is refused.
    QTest::newRow("hidden test's title") << "Скрытый" << "#+-" << good
                                         << "Тест с данным наименованием уже существует.";
}

void TestTestImport::refusals()
{
    QFETCH(QString, title);
    QFETCH(QString, marks);
    QFETCH(QString, file);
    QFETCH(QString, message);
    // This hidden test is the one row countTests() still finds after each refusal.
    const int hidden = m_db->addTest(QStringLiteral("Скрытый"));
    TestDatabase::setTest(hidden, {{QStringLiteral("Hide"), true}});
    // Missing positions count as empty, so "" gives three null marks.
    const auto mark = [&](int i) { return marks.size() <= i || marks.at(i) == u'_' ? QChar() : marks.at(i); };

    // An empty file field passes a null string rather than the fixture folder with a trailing
    // slash.
    const int id = TestImport::import(title, TestType::Attestation, {mark(0), mark(1), mark(2)},
                                      file.isEmpty() ? QString() : fixture(file));

    QCOMPARE(id, 0);
    QCOMPARE(m_messages->texts(), QStringList{message});
    // Refusals use the "Ошибка" caption with a warning icon; unreadable files below use an error
    // icon.
    QCOMPARE(m_messages->last().caption, QStringLiteral("Ошибка"));
    QCOMPARE(m_messages->last().icon, MessageIcon::Warning);
    QCOMPARE(countTests(), 1);
    // A refusal must leave no question rows behind.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT ID FROM Questions")), 0);
}

// Rows with bytes are written as given; rows with empty bytes take the prepared file of that name
// and its reason from HostileFiles.
void TestTestImport::unreadableFileLeavesNoTestAndTheTitleFree_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes"); // else a hostile file of that name
    QTest::addColumn<QString>("reason");

    QTest::newRow("damaged document") << "broken.docx" << QByteArray("PK\x03\x04 not really a document")
                                      << "файл поврежден или имеет другой формат.";
    // One engine refuses a NUL in a text, the other cuts the text at it: neither may see it.
    QTest::newRow("NUL in a text") << "nul.txt" << QByteArray(QByteArray("#Вопрос\n+Д") + '\0' + "а\n-Нет\n")
                                   << "это не текстовый файл.";
    // Only these three names become rows, and a name missing from HostileFiles::all() adds none.
    for (const char* hostile : {"nested.odt", "repeated.ods", "shared.xlsx"}) {
        const QString name = QString::fromLatin1(hostile);
        for (const HostileFiles::File& file : HostileFiles::all()) {
            if (file.name == name)
                QTest::newRow(hostile) << name << QByteArray() << file.reason;
        }
    }
}

void TestTestImport::unreadableFileLeavesNoTestAndTheTitleFree()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    // QFile closes when it leaves the else block, so the bytes are on disk before import reads
    // them.
    if (bytes.isEmpty()) {
        HostileFiles::write(file, path);
    } else {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    QCOMPARE(TestImport::import(QStringLiteral("Новый"), TestType::Attestation,
                                ServiceFormat::Marks::defaults(TestType::Attestation), path),
             0);
    // The message quotes the file name and appends the row's reason after a colon.
    QCOMPARE(m_messages->texts(), QStringList{"Не удалось прочитать файл «" + file + "»: " + reason});
    QCOMPARE(m_messages->last().icon, MessageIcon::Error);
    // No test, no question and no import log row remain, so nothing half-written is left.
    QCOMPARE(countTests(), 0);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT ID FROM Questions")), 0);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event LIKE 'Импорт%'")), 0);

    // The same title is free for the next try.
    QVERIFY(TestImport::import(QStringLiteral("Новый"), TestType::Attestation,
                               ServiceFormat::Marks::defaults(TestType::Attestation),
                               fixture(QStringLiteral("attestation.txt"))) != 0);
    // The failed attempt left its title free, so this second import succeeds and is the only test.
    QCOMPARE(countTests(), 1);
}

// A UTF-8 file with a few damaged bytes is imported as UTF-8, the damaged characters stored as
// U+FFFD, and the user is told which lines to look at.
void TestTestImport::namesLinesOfBytesThatAreNotUtf8()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("почти.txt"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write("#\xD0\x9A\xD0\xB0\xD0\xBA\xD0\xBE\xD0\xB9 \xD1\x86\xD0\xB2\xD0\xB5\xD1\x82 \xD1\x83 "
              "\xD0\xBD\xD0\xB5\xD0"
              "\xB1\xD0\xB0?\r\n" // #Какой цвет у неба?
              "+\xD0\x93\xD0\xBE\xD0\xBB\xD1\x83\xD0\xB1\xD0\xBE\xD0\xB9\r\n"     // +Голубой
              "-\xD0\x97\xD0\xB5\xD0\xBB\xFF\xD1\x91\xD0\xBD\xD1\x8B\xD0\xB9\r\n" // -Зел?ёный
              "\r\n"
              "-\xD0\x9A\xD1\x80\xD0\xB0\xD1\x81\x8F\xD0\xBD\xD1\x8B\xD0\xB9\r\n"); // -Крас?ный
    out.close();

    // Receives the number of imported questions through the optional pointer.
    int questions = 0;
    const int id =
        TestImport::import(QStringLiteral("Почти UTF-8"), TestType::Attestation,
                           ServiceFormat::Marks::defaults(TestType::Attestation), path, &questions);

    QVERIFY(id != 0);
    // The empty fourth line does not end the question: the option after it still belongs to it.
    QCOMPARE(questions, 1);
    QCOMPARE(stored(id),
             (QStringList{"#Какой цвет у неба?", "+0 Голубой", "-0 Зел\uFFFDёный", "-0 Крас\uFFFDный"}));
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->last().caption, QStringLiteral("Сообщение"));
    QCOMPARE(m_messages->last().icon, MessageIcon::Warning);
    // The empty fourth line still counts, so the damaged lines are reported as 3 and 5, joined
    // with ", ".
    QCOMPARE(m_messages->last().text,
             QStringLiteral("Файл «почти.txt» прочитан в кодировке UTF-8, но в строках 3, 5 есть "
                            "недопустимые для неё байты: они заменены знаком «\uFFFD»."));
}

// Files made with this program's own Spreadsheet and TextDocument writers must import.
void TestTestImport::importsFilesWrittenHere_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("document") << "docx";
    QTest::newRow("sheet") << "xlsx";
}

void TestTestImport::importsFilesWrittenHere()
{
    QFETCH(QString, suffix);
    // Marks apart from the texts: a column of their own in the sheet, the start of each paragraph
    // in the document; a text may hold the marks itself.
    const QList<std::pair<QString, QString>> lines = {
        {"#", "Столица Франции?"}, {"+", "Париж"}, {"-", "Лион +#"}, {"", ""},
        {"#", "Сколько будет 2+2?"}, {"-", "3"}, {"+", "4"},
    };
    // The empty pair becomes an empty row or paragraph between the two questions.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.") + suffix);
    if (suffix == u"xlsx") {
        Spreadsheet sheet;
        for (int i = 0; i < lines.size(); ++i) {
            // Column 1 holds the mark and column 2 the text, with rows counted from 1.
            sheet.setText(i + 1, 1, lines[i].first);
            sheet.setText(i + 1, 2, lines[i].second);
        }
        sheet.saveAs(path);
    } else {
        TextDocument document;
        for (const auto& [mark, text] : lines)
            document.typeText(mark + text + QStringLiteral("\r\n"));
        document.saveAs(path);
    }

    RecordingProgress progress;
    // Installed just around the import and cleared right after, so the service never points at the
    // local recorder once it is destroyed.
    Progress::setService(&progress);
    const int id = TestImport::import(QStringLiteral("Записанный"), TestType::Attestation,
                                      ServiceFormat::Marks::defaults(TestType::Attestation), path);
    Progress::setService(nullptr);

    QVERIFY(id != 0);
    // The marks inside "Лион +#" and "2+2" stay text, and the empty row adds nothing.
    QCOMPARE(stored(id), (QStringList{"#Столица Франции?", "+0 Париж", "-0 Лион +#", "#Сколько будет 2+2?", "-0 3", "+0 4"}));
    // The count is known once the file is read, then the bar advances per question.
    QCOMPARE(progress.steps, (QList<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));
}

QTEST_MAIN(TestTestImport)
#include "tst_testimport.moc"
