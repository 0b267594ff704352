// The printable key and blank of a test: the document model, the written files, the export.
#include "exchange/testprint.h"
#include "foundation/eventlog.h"
#include "platform/office/textdocument.h"
#include "platform/office/ziparchive.h"
#include "platform/system/paths.h"
#include "platform/system/progress.h"
#include "support/recordingprogress.h"
#include "support/fakemessages.h"
#include "support/officesuite.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>

using Option = TestDatabase::Option;
using Form = TestPrint::Form;
Q_DECLARE_METATYPE(TestType)
Q_DECLARE_METATYPE(TestPrint::Form)

class TestTestPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void documentLines_data();
    void documentLines();
    void headerAndFormatting();
    void numbersArePaddedUpToNine();
    void progressAdvancesPerQuestion();
    void exportWritesTheFileAndLogs_data();
    void exportWritesTheFileAndLogs();
    void boxesAreStoredOnceInTheFile();
    void surveyKeyIsRefused();
    void unwritableFileIsReported();
    void officeSuitePrintsKeyAndBlank();
    void fullPageBlankEndsOnItsPage();

private:
    /// Each paragraph as a line: *bold*, _italic_, "[v]" and "[ ]" for the ticked and empty boxes.
    QStringList marked(const TextDocument& document) const;
    QString imagesFolder() const { return m_dir->filePath(QStringLiteral("images")); }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_messages;
    std::unique_ptr<QTemporaryDir> m_dir;
    QImage m_checked;
};

void TestTestPrint::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    m_dir = std::make_unique<QTemporaryDir>();
    EventLog::setLogin(QStringLiteral("admin"));
    // The pictures the program ships, in a folder "images" beside a stand-in executable.
    const QString shipped = qEnvironmentVariable("VESKORA_SOURCE_DIR") + QStringLiteral("/resources/images/");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("images")));
    for (const QString& name : {QStringLiteral("checked.PNG"), QStringLiteral("unchecked.PNG")})
        QVERIFY(QFile::copy(shipped + name, imagesFolder() + u'/' + name));
    m_checked = QImage(imagesFolder() + QStringLiteral("/checked.PNG"));
    QVERIFY(!m_checked.isNull());
    Paths::setExecutableFolder(m_dir->path());
}

void TestTestPrint::cleanup()
{
    m_messages.reset();
    m_db.reset();
    m_dir.reset();
}

QStringList TestTestPrint::marked(const TextDocument& document) const
{
    QStringList lines;
    for (QTextBlock block = document.document()->begin(); block.isValid(); block = block.next()) {
        QString line;
        bool bold = false;
        bool italic = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                // A picture has no type of its own to speak of: it stands in the text around it.
                const QImage image = document.document()
                                         ->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                                         .value<QImage>();
                line += image.convertToFormat(m_checked.format()) == m_checked ? QStringLiteral("[v]")
                                                                               : QStringLiteral("[ ]");
                continue;
            }
            if ((format.fontWeight() >= QFont::Bold) != bold) {
                bold = !bold;
                line += u'*';
            }
            if (format.fontItalic() != italic) {
                italic = !italic;
                line += u'_';
            }
            line += it.fragment().text();
        }
        lines.append(line + (italic ? QStringLiteral("_") : QString()) + (bold ? QStringLiteral("*") : QString()));
    }
    return lines;
}

void TestTestPrint::documentLines_data()
{
    QTest::addColumn<TestType>("type");
    QTest::addColumn<Form>("form");
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QStringList>("expected");

    const QString head = QStringLiteral("*Тест \"Физика\"*");
    QTest::addRow("attestation key") << TestType::Attestation << Form::Key << true
                                     << QStringList{head, "", "*01. Что тяжелее?*", "*      [v] Аа*", "      [ ] Бб", "",
                                                    "*02. Пустой*", "", ""};
    QTest::addRow("attestation key without pictures")
        << TestType::Attestation << Form::Key << false
        << QStringList{head, "", "*01. Что тяжелее?*", "*      Аа*", "      Бб", "", "*02. Пустой*", "", ""};
    QTest::addRow("scored key") << TestType::Scored << Form::Key << true
                                << QStringList{head, "", "*01. Что тяжелее?*", "      Аа_ (3 балла_)",
                                               "      Бб_ (0 баллов_)", "", "*02. Пустой*", "", ""};
    QTest::addRow("scored blank") << TestType::Scored << Form::Blank << true
                                  << QStringList{head, "", "*01. Что тяжелее?*", "      [ ] Аа", "      [ ] Бб", "",
                                                 "*02. Пустой*", "", ""};
    QTest::addRow("survey blank without pictures")
        << TestType::Survey << Form::Blank << false
        << QStringList{"*Опрос \"Физика\"*", "", "*01. Что тяжелее?*", "      Аа", "      Бб", "", "*02. Пустой*", "", ""};
}

void TestTestPrint::documentLines()
{
    QFETCH(TestType, type);
    QFETCH(Form, form);
    QFETCH(bool, pictures);
    QFETCH(QStringList, expected);

    const int test = m_db->addTest(QStringLiteral("Физика"), toStored(type));
    m_db->addQuestion(test, 1, QStringLiteral("Что тяжелее?"), {{"Аа", true, 3}, {"Бб", false, 0}});
    m_db->addQuestion(test, 2, QStringLiteral("Пустой"), {});
    if (!pictures)
        QVERIFY(QDir(imagesFolder()).removeRecursively());

    TextDocument document;
    TestPrint::write(document, test, type, form, imagesFolder());
    QCOMPARE(marked(document), expected);
}

void TestTestPrint::headerAndFormatting()
{
    const int test = m_db->addTest(QStringLiteral("Физика"), 2);
    m_db->addQuestion(test, 1, QStringLiteral("Вопрос"), {{"Ответ", false, 21}});
    TextDocument document;
    TestPrint::write(document, test, TestType::Scored, Form::Key, imagesFolder());

    const QTextBlock header = document.document()->begin();
    const QTextCharFormat title = header.begin().fragment().charFormat();
    QCOMPARE(header.blockFormat().alignment(), Qt::AlignHCenter);
    QCOMPARE(title.fontPointSize(), 18.0);
    QCOMPARE(title.foreground().color(), QColor(Qt::red));
    const QTextBlock question = header.next().next();
    QCOMPARE(question.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    const QTextCharFormat heading = question.begin().fragment().charFormat();
    QCOMPARE(heading.fontPointSize(), 12.0);
    QCOMPARE(heading.foreground().color(), QColor(Qt::black));
    QCOMPARE(question.next().text(), QStringLiteral("      Ответ (21 балл)"));
}

void TestTestPrint::numbersArePaddedUpToNine()
{
    const int test = m_db->addTestWithQuestions(QStringLiteral("Много"), 1, 11, {{"Да", true, 0}});
    TextDocument document;
    TestPrint::write(document, test, TestType::Attestation, Form::Blank, imagesFolder());
    QStringList headings;
    for (QTextBlock block = document.document()->begin(); block.isValid(); block = block.next()) {
        if (block.text().contains(u'.'))
            headings.append(block.text().section(u' ', 0, 0));
    }
    QCOMPARE(headings, (QStringList{"01.", "02.", "03.", "04.", "05.", "06.", "07.", "08.", "09.", "10.", "11."}));
}

void TestTestPrint::progressAdvancesPerQuestion()
{
    const int test = m_db->addTestWithQuestions(QStringLiteral("Три"), 1, 3, {{"Да", true, 0}});
    RecordingProgress progress;
    Progress::setService(&progress);
    TextDocument document;
    TestPrint::write(document, test, TestType::Attestation, Form::Key, imagesFolder());
    Progress::setService(nullptr);
    QCOMPARE(progress.starts, 1);
    QCOMPARE(progress.finishes, 1);
    QCOMPARE(progress.steps, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
}

void TestTestPrint::exportWritesTheFileAndLogs_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("event");
    QTest::addRow("key, docx") << Form::Key << "docx" << "Экспорт теста Физика с указанием правильных ответов";
    QTest::addRow("blank, odt") << Form::Blank << "odt" << "Экспорт теста Физика без указания правильных ответов";
    QTest::addRow("blank, pdf") << Form::Blank << "pdf" << "Экспорт теста Физика без указания правильных ответов";
}

void TestTestPrint::exportWritesTheFileAndLogs()
{
    QFETCH(Form, form);
    QFETCH(QString, suffix);
    QFETCH(QString, event);
    const int test = m_db->addTest(QStringLiteral("Физика"), 2);
    m_db->addQuestion(test, 1, QStringLiteral("Сколько?"), {{"Три", false, 3}, {"Пять", false, 5}});

    const QString path = m_dir->filePath(TestPrint::proposedName(QStringLiteral("Физика"), form).replace("docx", suffix));
    QVERIFY(TestPrint::exportTest(test, TestType::Scored, form, path));
    QVERIFY(QFileInfo(path).size() > 0);
    QCOMPARE(TestDatabase::count("SELECT * FROM Log WHERE Login='admin' AND Event='" + event + "'"), 1);
    QVERIFY(m_messages->shown.isEmpty());

    if (suffix == u"docx") {
        // The score is italic in the file itself, the text around it upright.
        const QByteArray xml = ZipArchive(path).read(QStringLiteral("word/document.xml"));
        const QString text = QString::fromUtf8(xml);
        const auto runBefore = [&text](const QString& what) {
            const qsizetype at = text.indexOf(what);
            const qsizetype start = text.lastIndexOf(QStringLiteral("<w:r>"), at);
            return at > 0 && start > 0 ? text.mid(start, at - start) : QString();
        };
        const QString score = runBefore(QStringLiteral(" (3 балла</w:t>"));
        QVERIFY2(score.contains(QStringLiteral("<w:i w:val=\"1\"/>")), qPrintable(score));
        const QString closing = runBefore(QStringLiteral(")</w:t>"));
        QVERIFY2(closing.contains(QStringLiteral("<w:i w:val=\"0\"/>")), qPrintable(closing));
        QVERIFY(text.contains(QStringLiteral("Тест \"Физика\"")) || text.contains(QStringLiteral("Тест &quot;Физика&quot;")));
    }
}

void TestTestPrint::boxesAreStoredOnceInTheFile()
{
    const int test = m_db->addTestWithQuestions(QStringLiteral("Боксы"), 1, 3,
                                                {{"Да", true, 0}, {"Нет", false, 0}, {"Может быть", false, 0}});
    const QString path = m_dir->filePath(QStringLiteral("Боксы.docx"));
    QVERIFY(TestPrint::exportTest(test, TestType::Attestation, Form::Key, path));

    const ZipArchive archive(path);
    QVERIFY(archive.contains(QStringLiteral("word/media/image1.png")));
    QVERIFY(archive.contains(QStringLiteral("word/media/image2.png")));
    QVERIFY(!archive.contains(QStringLiteral("word/media/image3.png")));
    // Nine boxes drawn from the two pictures, each drawing with an ID of its own.
    const QString xml = QString::fromUtf8(archive.read(QStringLiteral("word/document.xml")));
    QCOMPARE(xml.count(QStringLiteral("<w:drawing>")), 9);
    QCOMPARE(xml.count(QStringLiteral("r:embed=\"rIdImage1\"")), 3);
    QCOMPARE(xml.count(QStringLiteral("r:embed=\"rIdImage2\"")), 6);
    QVERIFY(xml.contains(QStringLiteral("<wp:docPr id=\"9\"")));
    const QString rels = QString::fromUtf8(archive.read(QStringLiteral("word/_rels/document.xml.rels")));
    QCOMPARE(rels.count(QStringLiteral("media/image")), 2);
}

void TestTestPrint::surveyKeyIsRefused()
{
    const int test = m_db->addTest(QStringLiteral("Анкета"), 3);
    m_db->addQuestion(test, 1, QStringLiteral("Как дела?"), {{"Хорошо", false, 0}});
    const QString path = m_dir->filePath(QStringLiteral("Анкета.docx"));

    QVERIFY(!TestPrint::exportTest(test, TestType::Survey, Form::Key, path));
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->last().caption, QStringLiteral("Пояснение"));
    QCOMPARE(m_messages->last().text, QStringLiteral("Опрос не может содержать правильных ответов."));
    QCOMPARE(m_messages->last().icon, MessageIcon::Warning);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event LIKE 'Экспорт%'")), 0);

    // Its blank is allowed.
    QVERIFY(TestPrint::exportTest(test, TestType::Survey, Form::Blank, path));
}

void TestTestPrint::unwritableFileIsReported()
{
    const int test = m_db->addTest(QStringLiteral("Тест"), 1);
    m_db->addQuestion(test, 1, QStringLiteral("Вопрос"), {{"Да", true, 0}});
    const QString path = m_dir->filePath(QStringLiteral("нет такой папки/Тест.docx"));

    QVERIFY(!TestPrint::exportTest(test, TestType::Attestation, Form::Key, path));
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->last().icon, MessageIcon::Error);
    QVERIFY(m_messages->last().text.contains(QStringLiteral("Тест.docx")));
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event LIKE 'Экспорт%'")), 0);
}

void TestTestPrint::officeSuitePrintsKeyAndBlank()
{
    if (const QString missing = OfficeSuite::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable("not installed: " + missing));
    const int test = m_db->addTest(QStringLiteral("Физика"), 2);
    for (int i = 1; i <= 10; ++i)
        m_db->addQuestion(test, i, QStringLiteral("Вопрос номер %1").arg(i), {{"Верно", false, i}, {"Неверно", false, 0}});

    const QString key = m_dir->filePath(QStringLiteral("Физика.docx"));
    const QString blank = m_dir->filePath(QStringLiteral("Физика_blank.docx"));
    QVERIFY(TestPrint::exportTest(test, TestType::Scored, Form::Key, key));
    QVERIFY(TestPrint::exportTest(test, TestType::Scored, Form::Blank, blank));

    const QString keyFailure = OfficeSuite::printFailure(
        key, m_dir->path(),
        {"Тест \"Физика\"", "01. Вопрос номер 1", "Верно (1 балл)", "Неверно (0 баллов)", "02. Вопрос номер 2",
         "Верно (2 балла)", "09. Вопрос номер 9", "10. Вопрос номер 10", "Верно (10 баллов)"});
    QVERIFY2(keyFailure.isEmpty(), qPrintable(keyFailure));
    const QString blankFailure = OfficeSuite::printFailure(
        blank, m_dir->path(), {"Тест \"Физика\"", "01. Вопрос номер 1", "Верно", "Неверно", "10. Вопрос номер 10"});
    QVERIFY2(blankFailure.isEmpty(), qPrintable(blankFailure));
    QVERIFY(!OfficeSuite::printedText(blank, m_dir->path(), nullptr).contains(QStringLiteral("балл")));
}

// The blank closes with the paragraphs after the last option and after the question: printed
// when the options fill the page, they would begin an empty page of their own.
void TestTestPrint::fullPageBlankEndsOnItsPage()
{
    if (const QString missing = OfficeSuite::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable("not installed: " + missing));
    const auto survey = [this](const QString& title, int options) {
        QList<TestDatabase::Option> list;
        for (int i = 1; i <= options; ++i)
            list.append({QStringLiteral("Вариант %1").arg(i, 3, 10, QLatin1Char('0')), false, 0});
        const int test = m_db->addTest(title, 3);
        m_db->addQuestion(test, 1, QStringLiteral("Что выбрать?"), list);
        const QString path = m_dir->filePath(title + QStringLiteral(".docx"));
        return TestPrint::exportTest(test, TestType::Survey, Form::Blank, path) ? path : QString();
    };
    // How many options the first page holds.
    const QString probe = survey(QStringLiteral("Проба"), 120);
    QString error;
    const QString firstPage = OfficeSuite::printedText(probe, m_dir->path(), &error).section(u'\f', 0, 0);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    static const QRegularExpression option(QStringLiteral("Вариант (\\d+)"));
    int full = 0;
    for (auto match = option.globalMatch(firstPage); match.hasNext();)
        full = match.next().captured(1).toInt();
    QVERIFY2(full > 20 && full < 120, qPrintable(firstPage));

    const QString printed = OfficeSuite::printedText(survey(QStringLiteral("Полный"), full), m_dir->path(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(printed.count(u'\f'), 1);
}

QTEST_MAIN(TestTestPrint)
#include "tst_testprint.moc"
